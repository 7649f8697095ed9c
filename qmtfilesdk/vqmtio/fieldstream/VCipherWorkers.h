#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads, owned by one object, that run the pieces of one job beside
// the thread that hands it over. Run returns when every piece is done; Start
// returns at once and Wait, which must follow, runs the pieces no helper has
// taken yet and returns when all are done. After Run or Wait what the pieces
// wrote is visible to the caller, and no piece runs between two jobs. The
// threads start in the constructor, wait on a condition variable between
// jobs and are joined by the destructor (after the job in hand is done);
// none is ever detached. A thread that cannot be started (no memory for its
// stack or its state, or the system's thread limit reached) is done without:
// the pieces then run on the threads that did start, at worst all on the
// caller.
//
// Meant for work that splits into independent pieces of some tens of
// microseconds each (a window of cipher blocks), handed over job after job.
// Waking a sleeping thread can take longer than a piece, so a helper that
// ran out of pieces, and a caller waiting for the last ones, first look for
// kSpinMicroseconds (yielding the processor meanwhile) before they sleep.
// One caller at a time, one job at a time.
class VCipherWorkers
{
public:
    // At most this many threads in all, the caller included.
    static constexpr int kMaxThreads = 4;
    // How long a thread out of work looks for more before it sleeps.
    static constexpr int kSpinMicroseconds = 100;

    // Starts a helper thread running `work`: std::thread, unless a test put
    // in another. Throws as std::thread does when the thread cannot start.
    using StartThread = std::thread (*)(void (*work)(VCipherWorkers*), VCipherWorkers* workers);

    // Starts up to `helpers` threads (0: every piece runs on the caller);
    // Helpers() tells how many did.
    explicit VCipherWorkers(int helpers);
    ~VCipherWorkers();
    VCipherWorkers(const VCipherWorkers&) = delete;
    VCipherWorkers& operator=(const VCipherWorkers&) = delete;

    // The helpers worth starting on this machine: one fewer than the
    // processors the process may run on, at most kMaxThreads - 1; 0 on a
    // single processor or when the count is unknown.
    static int HelpersForThisMachine();

    int Helpers() const { return static_cast<int>(mThreads.size()); }

    // Puts in how the helpers of the objects made from now on start, and
    // gives back the one it replaces; null puts std::thread back. Lets a
    // test refuse threads as a process at its memory or thread limit does.
    static StartThread SetStartThread(StartThread start);

    // Calls piece(i) once for every i in [0, pieces), on the helpers and the
    // calling thread together, and returns when all calls have returned.
    // The calls must not throw.
    void Run(int pieces, std::function<void(int)> piece);
    // Hands the pieces to the helpers and returns; without helpers they run
    // here before it returns. What the pieces read and write must stay
    // untouched until Wait.
    void Start(int pieces, std::function<void(int)> piece);
    // Runs the pieces of the started job that no helper has taken, then
    // waits until every one has finished. Nothing to do when none started.
    void Wait();

private:
    void Work();
    static void WorkOn(VCipherWorkers* workers) { workers->Work(); }
    static std::thread StartStdThread(void (*work)(VCipherWorkers*), VCipherWorkers* workers);
    // Takes and runs pieces of the current job until none is left.
    void RunPieces(std::unique_lock<std::mutex>& lock);
    // Yields until done() holds or kSpinMicroseconds have passed.
    template <class Done>
    static void SpinUntil(Done done);

    std::mutex mMutex;
    std::condition_variable mWork;
    std::condition_variable mDone;
    std::function<void(int)> mPiece;
    // Changed under mMutex; also read without it by a spinning thread, which
    // then takes mMutex before it relies on what it saw.
    std::atomic<int> mPieces;
    std::atomic<int> mNextPiece;
    std::atomic<int> mUnfinished;
    std::atomic<bool> mStop;
    std::vector<std::thread> mThreads;
};
