#pragma once

class VQmtScene;
class VQmtWriter;

// A scene prepared for a writer for as long as this lives: the constructor
// runs the writer's PreprocessScene, GiveBack or else the destructor its
// PostprocessScene, so that the caller gets its scene back on every way out
// of a write, a throw (std::bad_alloc) included. A throw in the preparation
// gives back what it changed before it goes on.
//
// Giving back may need memory too: PostprocessScene is run again while an
// allocation fails in it (it looks at the state it finds, so a second run
// finishes what the first left), and never lets a throw out. A writer that
// puts its file in place itself gives the scene back first, so that running
// out of memory there still fails the write before the file is there.
class VQmtPreparedScene
{
public:
    VQmtPreparedScene(VQmtWriter& writer, VQmtScene& scene);
    ~VQmtPreparedScene();

    VQmtPreparedScene(const VQmtPreparedScene&) = delete;
    VQmtPreparedScene& operator=(const VQmtPreparedScene&) = delete;

    // Gives the scene back now (once).
    void GiveBack() noexcept;

private:
    VQmtWriter& mWriter;
    VQmtScene& mScene;
    bool mGivenBack = false;
};
