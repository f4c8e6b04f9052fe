#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace daybrook::test {

// One step of the file layer made to fail: the n-th write, rename or lock
// of an operation.
struct Fault {
    enum Kind { Write, Rename, Lock } kind = Write;
    int nth = 0;

    std::string name() const
    {
        static const char* const kinds[] = {"write", "rename", "lock"};
        return std::string(kinds[kind]) + " #" + std::to_string(nth) + " fails";
    }
};

// Arms one fault for the steps that follow; disarmed when it goes.
class ArmedFault {
public:
    explicit ArmedFault(const Fault& f)
    {
        (f.kind == Fault::Write    ? injectWriteFailure
         : f.kind == Fault::Rename ? injectRenameFailure
                                   : injectLockFailure)(f.nth);
    }
    ~ArmedFault()
    {
        injectWriteFailure(0);
        injectRenameFailure(0);
        injectLockFailure(0);
    }
    ArmedFault(const ArmedFault&) = delete;
    ArmedFault& operator=(const ArmedFault&) = delete;
};

// Every fault worth trying for an operation: each write, rename and lock
// that a clean run of it makes (its log lines included, since a full disk
// fails those too). setup puts the files back as they were before each run.
inline std::vector<Fault> faultsOf(const std::function<void()>& setup,
                                   const std::function<void()>& op)
{
    setup();
    const FileOpCounts before = fileOpCounts();
    op();
    const FileOpCounts after = fileOpCounts();
    std::vector<Fault> faults;
    for (int n = 1; n <= after.writes - before.writes; ++n) faults.push_back({Fault::Write, n});
    for (int n = 1; n <= after.renames - before.renames; ++n) faults.push_back({Fault::Rename, n});
    for (int n = 1; n <= after.locks - before.locks; ++n) faults.push_back({Fault::Lock, n});
    return faults;
}

// Names of the files of a folder that a writer left half done: its
// temporary files, hidden or not. Lock files are meant to stay.
inline std::vector<std::string> leftoverTemps(const std::string& folder)
{
    std::vector<std::string> left;
    for (const QString& name : QDir(QString::fromStdString(folder))
                                   .entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.contains(".tmp-") || name.endsWith(".saving") || name.contains(".new-"))
            left.push_back(name.toStdString());
    }
    return left;
}

// A folder emptied and made again.
inline void freshFolder(const std::string& folder)
{
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
}

// One writer of the table: the files it must leave whole, how to set them
// up and how to run it.
struct FaultCase {
    std::string name;
    // Each holds what it held before or what a clean run leaves, never
    // anything else (absent counts as a content of its own).
    std::vector<std::string> files;
    // All of them old or all of them new: nothing that moves between them is
    // lost or doubled.
    bool together = false;
    // A change marker that a failed run must not leave, and that may stand
    // only beside the new content ("" when the writer makes none).
    std::string marker;
    std::function<void()> setup;
    // The writer's result, or nothing when it reports none.
    std::function<std::optional<bool>()> run;
    // Further checks after a run under a fault, given its result.
    std::function<void(std::optional<bool>)> check;
};

inline std::vector<std::optional<std::string>> contentsOf(const std::vector<std::string>& files)
{
    std::vector<std::optional<std::string>> contents;
    for (const std::string& f : files) contents.push_back(readFileBytes(f));
    return contents;
}

inline std::string folderOfPath(const std::string& path)
{
    return path.substr(0, path.find_last_of('/'));
}

// Runs the case clean, then once under each fault of its clean run.
inline void runFaultCase(const FaultCase& c)
{
    SCOPED_TRACE(c.name);
    c.setup();
    const auto before = contentsOf(c.files);
    std::optional<bool> cleanResult;
    const std::vector<Fault> faults = faultsOf(c.setup, [&] { cleanResult = c.run(); });
    const auto after = contentsOf(c.files);
    ASSERT_NE(cleanResult, std::optional<bool>(false)) << "the clean run fails";
    for (std::size_t i = 0; i < c.files.size(); ++i)
        ASSERT_NE(before[i], after[i]) << c.files[i] << " is not changed by a clean run";
    ASSERT_FALSE(faults.empty());

    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name());
        c.setup();
        std::optional<bool> result;
        {
            ArmedFault armed(f);
            result = c.run();
        }
        const auto now = contentsOf(c.files);
        bool allOld = true, allNew = true;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            const bool isOld = now[i] == before[i], isNew = now[i] == after[i];
            EXPECT_TRUE(isOld || isNew)
                << c.files[i] << " is neither old nor new: " << now[i].value_or("(absent)");
            allOld = allOld && isOld;
            allNew = allNew && isNew;
        }
        if (c.together) {
            EXPECT_TRUE(allOld || allNew) << "the files changed one without the other";
        }
        if (result == std::optional<bool>(false)) {
            EXPECT_TRUE(allOld) << "failed, yet changed";
        }
        if (result == std::optional<bool>(true)) {
            EXPECT_TRUE(allNew) << "succeeded, yet not written";
        }
        if (!c.marker.empty()) {
            const bool marked = fileExists(c.marker);
            if (result == std::optional<bool>(false)) {
                EXPECT_FALSE(marked) << "marker after a failure";
            }
            if (marked) {
                EXPECT_TRUE(allNew) << "marker beside the old content";
            }
        }
        for (const std::string& file : c.files)
            EXPECT_EQ(leftoverTemps(folderOfPath(file)), std::vector<std::string>{});
        if (c.check) c.check(result);
    }
}

}  // namespace daybrook::test
