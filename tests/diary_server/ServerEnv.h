/*
 * Shared fixture for the in-process server tests: SetUp makes a share root with folders for alice,
 * bob and carol and starts a DiaryServer on it whose log callback appends to logLines. Helpers
 * address files by user folder and name (at, put, has, get), count log lines holding a given text,
 * and run a search by writing bob's request and polling once. rec builds the record lines that
 * hand-overs, bookings and changes are made of.
 */
#pragma once

#include <QDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "diary_server/DiaryServer.h"
#include "platform/Files.h"

namespace daybrook::test {

inline const std::string Ping = "Hi there server! please make a CHAT.TXT.OK if you are there\r\n";

// A record line of 15 fields, each followed by character 31.
inline std::string rec(const std::string& date, const std::string& time, const std::string& details,
                       const std::string& action = {}, const std::string& contact = {},
                       const std::string& reference = "Meeting")
{
    // Field order: an ID of "D", the date and "0001", the date, reference, time, a fixed "60",
    // action, contact, six empty fields, the location and the details; rec("20000105", "0930",
    // "x") starts "D200001050001", then 20000105, Meeting and 0930, each followed by character 31.
    const std::string f[15] = {
        "D" + date + "0001", date,   reference, time, "60", action, contact, "", "", "", "", "", "",
        "Lunch Room",        details};
    std::string line;
    // The separator follows every field, the last one included.
    for (const auto& x : f) line += x + '\x1f';
    return line;
}

// A served root with the users alice, bob and carol, and a server on it
// whose log lines are kept.
class DiaryServerTest : public TestEnv {
public:
    void SetUp() override
    {
        TestEnv::SetUp();
        root = path("share");
        for (const char* u : {"alice", "bob", "carol"})
            QDir().mkpath(QString::fromStdString(joinPath(root, u)));
        server = std::make_unique<DiaryServer>(
            root, [this](const std::string& l) { logLines.push_back(l); });
        // The base fixture's SetUp runs first, since path() is used to place the root.
        ASSERT_TRUE(server->start());
    }

    std::string at(const std::string& user, const std::string& name) const
    {
        return joinPath(joinPath(root, user), name);
    }
    std::string inStore(const std::string& name) const
    {
        return joinPath(server->storeFolder(), name);
    }
    void put(const std::string& user, const std::string& name, const std::string& bytes)
    {
        writeFile(at(user, name), bytes);
    }
    bool has(const std::string& user, const std::string& name) const
    {
        return fileExists(at(user, name));
    }
    std::string get(const std::string& user, const std::string& name) const
    {
        return readFile(at(user, name));
    }
    bool logged(const std::string& part) const { return timesLogged(part) > 0; }
    long timesLogged(const std::string& part) const
    {
        // Counts lines, not occurrences: a line holding the text twice counts once.
        return std::count_if(logLines.begin(), logLines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        });
    }
    // A search by bob over the named users, answered by the next poll.
    std::string search(const std::string& detail, const std::string& users)
    {
        // The request ends at the users line with no blank line after it.
        put("bob", "REQUEST.TXT", "[search]\r\ndetail=" + detail + "\r\nusers=" + users + "\r\n");
        put("bob", "REQUEST.TXT.OK", "x\r\n");
        server->poll();
        return get("bob", "RESULTS.TXT");
    }

    std::string root;
    std::unique_ptr<DiaryServer> server;
    std::vector<std::string> logLines;
};

}  // namespace daybrook::test
