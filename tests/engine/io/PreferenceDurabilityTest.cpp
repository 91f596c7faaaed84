// A process killed at any moment leaves every key at its old or its new value, and loses nothing
// that a returned call had committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/TempFolder.h"
#include "engine/diag/Debug.h"
#include "engine/io/PreferenceStore.h"

using engine::PreferenceStore;
using enginetest::TempFolder;

namespace {

constexpr int kKeys = 12;

// What the writer has done to each key, in memory shared with the parent. For every key:
// `committed` is the generation of the last call that returned; `inflight` the generation of
// the call in progress (equal to committed between calls). Generation g of key k is a string
// (sizes vary so values span overflow pages), an int, a float or a delete, chosen by g.
struct Shared {
    std::atomic<long> committed[kKeys];
    std::atomic<long> inflight[kKeys];
    std::atomic<long> writes;
};

enum class Op { String, Int, Float, Delete };
Op OpOf(long gen) {
    if (gen < 0) return Op::Delete;  // never written
    switch (gen % 7) {
        case 3:
            return Op::Int;
        case 5:
            return Op::Float;
        case 6:
            return Op::Delete;
        default:
            return Op::String;
    }
}

std::string Key(int k) {
    return "key/" + std::to_string(k);
}

std::string StringValue(int k, long gen) {
    const size_t size = 16 + static_cast<size_t>((gen * 7919 + k * 104729) % 60000);
    std::string header = std::to_string(k) + ":" + std::to_string(gen) + ":";
    std::string v = header;
    v.reserve(size);
    for (size_t i = v.size(); i < size; ++i) v += static_cast<char>('a' + (i * 7 + gen + k) % 26);
    return v;
}

int IntValue(int k, long gen) {
    return static_cast<int>(gen * 1000 + k);
}
float FloatValue(int k, long gen) {
    return static_cast<float>(gen) + static_cast<float>(k) / 100.0f;
}

void Apply(PreferenceStore& s, int k, long gen) {
    switch (OpOf(gen)) {
        case Op::String:
            s.SetString(Key(k), StringValue(k, gen));
            break;
        case Op::Int:
            s.SetInt(Key(k), IntValue(k, gen));
            break;
        case Op::Float:
            s.SetFloat(Key(k), FloatValue(k, gen));
            break;
        case Op::Delete:
            s.DeleteKey(Key(k));
            break;
    }
}

// Whether the store holds exactly generation gen of key k.
bool Holds(PreferenceStore& s, int k, long gen) {
    const std::string key = Key(k);
    switch (OpOf(gen)) {
        case Op::String:
            return s.TypeOf(key) == engine::PrefType::String && s.GetString(key) == StringValue(k, gen);
        case Op::Int:
            return s.TypeOf(key) == engine::PrefType::Int && s.GetInt(key) == IntValue(k, gen);
        case Op::Float:
            return s.TypeOf(key) == engine::PrefType::Float && s.GetFloat(key) == FloatValue(k, gen);
        case Op::Delete:
            return !s.HasKey(key);
    }
    return false;
}

// Writes until killed; once `needed` writes have returned it says so on `progress`.
[[noreturn]] void Writer(const std::string& path, Shared* shared, unsigned seed, long needed, int progress) {
    engine::Debug::SetEchoToStderr(false);
    PreferenceStore s(path);
    if (!s.persistent()) _exit(3);
    std::mt19937 rng(seed);
    for (;;) {
        const int k = static_cast<int>(rng() % kKeys);
        const long gen = shared->committed[k].load() + 1;
        shared->inflight[k].store(gen);
        Apply(s, k, gen);
        shared->committed[k].store(gen);
        if (shared->writes.fetch_add(1) + 1 == needed && write(progress, "w", 1) != 1) _exit(4);
    }
}

}  // namespace

TEST(PreferenceDurability, AKilledWriterLeavesEveryKeyAtItsOldOrNewValue) {
    TempFolder tmp;
    const std::string path = tmp / "PlayerPrefs.db";
    void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* shared = new (mem) Shared();
    for (int k = 0; k < kKeys; ++k) {
        shared->committed[k] = -1;
        shared->inflight[k] = -1;
    }

    std::mt19937 rng(std::random_device{}());
    constexpr int kIterations = 10;
    for (int it = 0; it < kIterations; ++it) {
        SCOPED_TRACE("iteration " + std::to_string(it));
        shared->writes = 0;
        const long needed = 5 + static_cast<long>(rng() % 200);
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const unsigned seed = static_cast<unsigned>(rng());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(progress[0]);
            Writer(path, shared, seed, needed, progress[1]);
        }
        close(progress[1]);

        // Kill at a random point once the writer has made some progress, however long that takes
        // on a loaded machine: its word, or its end, is waited for, not a time.
        char word = 0;
        const ssize_t heard = read(progress[0], &word, 1);
        close(progress[0]);
        if (heard != 1) {
            int status = 0;
            waitpid(pid, &status, 0);
            FAIL() << "writer exited early, status " << status;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_GE(shared->writes.load(), needed);

        PreferenceStore s(path);
        ASSERT_TRUE(s.persistent());
        EXPECT_TRUE(s.lastMovedAsidePath().empty()) << "the store was found damaged";
        EXPECT_EQ(s.IntegrityCheck(), "ok");
        for (int k = 0; k < kKeys; ++k) {
            const long committed = shared->committed[k].load();
            const long inflight = shared->inflight[k].load();
            const bool old = Holds(s, k, committed);
            const bool fresh = inflight != committed && Holds(s, k, inflight);
            EXPECT_TRUE(old || fresh)
                << "key " << k << " is neither generation " << committed << " nor " << inflight;
            // The next iteration goes on from what the store holds.
            shared->committed[k] = fresh ? inflight : committed;
            shared->inflight[k] = shared->committed[k].load();
        }
    }
    munmap(mem, sizeof(Shared));
}
