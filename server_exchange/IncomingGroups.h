#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace daybrook {

struct EventRecord;

// Inside the network client: how an incoming file of the network folder is
// taken group by group.

// What became of one group of an incoming file.
struct GroupOutcome {
    enum Kind {
        Nothing,  // an empty group: no content, nothing to say
        Applied,  // done: it leaves the file
        Skipped,  // can never be used: logged and dropped
        NotNow,   // could not be applied now: stays in the file for the next poll
        Later,    // waits for what comes later in this poll: stays in the file for a
                  // read of GroupRead::Deferred, and, unlike NotNow, does not count as
                  // a failed poll
    };
    Kind kind = Nothing;
    std::string why;

    static GroupOutcome nothing() { return {Nothing, {}}; }
    static GroupOutcome applied() { return {Applied, {}}; }
    static GroupOutcome skipped(std::string why) { return {Skipped, std::move(why)}; }
    static GroupOutcome notNow(std::string why) { return {NotNow, std::move(why)}; }
    static GroupOutcome later(std::string why) { return {Later, std::move(why)}; }
};

using TakeGroup = std::function<GroupOutcome(const std::vector<std::string>& group)>;

// Which groups a read of an incoming file takes.
enum class GroupRead {
    All,       // the taken file, then, once nothing stays in it, the next delivery
    Deferred,  // of the taken file only the groups that the last read of All left
               // for later (GroupOutcome::Later); the others stay in it untouched
               // and no delivery is taken
};

// Takes an incoming file by renaming it to a hidden name of this program's
// own ("._4CLIENT.ADD.<host>.<program>"), its ".OK" removed first, reads it
// in groups of `size` lines (a group cut short by the end of the file reads
// empty lines) and hands each to `take`. Applied and skipped groups leave
// the taken file; a group that could not be applied stays in it for the
// next poll, until it has failed on 3 polls: then it is appended to
// "<file>.bad" with a log line, so it cannot hold up what comes behind it.
// The taken file goes once nothing stays in it; a file of which nothing
// could ever be used is renamed "<file>.bad" instead. A taken file is read
// before the next delivery is taken, also one left by an earlier run; while
// groups stay in it, the next delivery waits.
// A group left for later stays in the taken file, so the next delivery
// waits behind it too, until a read of GroupRead::Deferred, later in the
// same poll, hands it to `take` once more; that read counts the groups the
// read before it used, so a file is put aside whole only when neither read
// used any of it. True when groups were left for later.
bool readGroups(const char* reader, const std::string& fileName, std::size_t size,
                const TakeGroup& take, GroupRead which = GroupRead::All);

// Why a record line from the server cannot be used; empty when it can.
std::string recordProblem(const std::string& line, const EventRecord& r, bool cancellationAllowed);

}  // namespace daybrook
