#pragma once

class VQmt;
class VQmtScene;

// The parts of the "Summary" record that versions 6 and 7 write alike.
namespace qmt6 {

// Whether a node of the scene is named, after its last ':', "~qmtexport~":
// the scene is then a template.
bool IsTemplateScene(const VQmtScene& scene);

// The "ContentCount" record: the numbers of nodes below the root, of
// characters and constraints, and the media count given.
void WriteContentCount(VQmt& file, VQmtScene& scene, int mediaCount);

} // namespace qmt6
