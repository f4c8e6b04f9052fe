// What users' folders can hand the server that it must not trust: links,
// files far over any sensible size, endless name lists, control characters,
// and a store it cannot write for a while.
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <random>

#include "ServerEnv.h"
#include "diary_server/ServerText.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

// Each name is followed by ", ", so the list ends in a separator; for example, manyNames(3) gives
// "u0, u1, u2, ". The tests use 100000 names to pass any limit and 40 to make a short list of
// unknown users.
std::string manyNames(int count)
{
    std::string names;
    for (int i = 0; i < count; ++i) names += "u" + std::to_string(i) + ", ";
    return names;
}

// A plain file stands where the folder diaries/alice must be created, so the month cannot be
// stored until that file is removed.
TEST_F(DiaryServerTest, HandOverIsConfirmedOnlyOnceStored)
{
    // A plain file where the user's store folder belongs: nothing can be
    // stored until it goes.
    const std::string blocker = inStore("diaries/alice");
    writeFile(blocker, "");
    const std::string month = rec("20000105", "0930", "Budget") + "\r\n";
    put("alice", "D200001.dat_NET", month);
    put("alice", "D200001.dat_NET.OK", "x\r\n");
    for (int i = 0; i < 3; ++i) server->poll();
    // The hand-over has left alice's folder and its marker is gone, but SERVER.FIN is not written
    // while the month is unstored.
    EXPECT_FALSE(has("alice", "SERVER.FIN"));
    EXPECT_FALSE(has("alice", "D200001.dat_NET.OK"));
    // The hand-over's bytes wait unchanged under incoming/alice, so nothing is lost while the
    // store is blocked.
    EXPECT_EQ(readFile(inStore("incoming/alice/D200001.dat_NET")), month);
    EXPECT_EQ(timesLogged("cannot store D200001.dat"), 1);

    // With the blocker gone, one poll stores the waiting copy, writes SERVER.FIN and removes the
    // copy from incoming.
    std::remove(blocker.c_str());
    server->poll();
    EXPECT_TRUE(has("alice", "SERVER.FIN"));
    EXPECT_EQ(readFile(inStore("diaries/alice/D200001.dat")), month);
    EXPECT_FALSE(fileExists(inStore("incoming/alice/D200001.dat_NET")));
}

TEST_F(DiaryServerTest, MessageLeavesTheStoreOnlyOnceEveryRecipientHoldsIt)
{
    // A plain file at outbox/carol stops carol's copy from being written, while bob's copy can
    // still go out.
    const std::string blocker = inStore("outbox/carol");
    writeFile(blocker, "");
    put("alice", "message.txt", "bob, carol\r\n20000101 09:05:07\r\nhello\r\n");
    put("alice", "message.txt.OK", "x\r\n");
    server->poll();
    server->poll();
    // This is the delivered form: the time line, then the sender in place of the recipient line,
    // then the body.
    const std::string group = "20000101 09:05:07\r\nalice\r\nhello\r\n";
    EXPECT_EQ(get("bob", "_4CLIENT.MESSAGE"), group);
    EXPECT_FALSE(has("carol", "_4CLIENT.MESSAGE"));
    // The message stays in incoming until carol holds it too, so it is not dropped after a partial
    // delivery.
    EXPECT_TRUE(fileExists(inStore("incoming/alice/message.txt")));
    EXPECT_EQ(timesLogged("message.txt kept for the next poll"), 1);

    // A second message waits in alice's folder behind the first.
    put("alice", "message.txt", "bob\r\n20000101 09:06:00\r\nsecond\r\n");
    put("alice", "message.txt.OK", "x\r\n");
    server->poll();
    EXPECT_TRUE(has("alice", "message.txt"));

    std::remove(blocker.c_str());
    // Bob's copy is removed so that his file name is free; the next poll can then show that bob
    // gets the second message and not a second copy of the first.
    std::remove(at("bob", "_4CLIENT.MESSAGE").c_str());
    server->poll();
    EXPECT_EQ(get("carol", "_4CLIENT.MESSAGE"), group);
    // Bob had his copy once; the second message follows, and nothing more.
    EXPECT_EQ(get("bob", "_4CLIENT.MESSAGE"), "20000101 09:06:00\r\nalice\r\nsecond\r\n");
    EXPECT_FALSE(has("alice", "message.txt"));
    std::remove(at("bob", "_4CLIENT.MESSAGE").c_str());
    // Once bob takes the second message, another poll writes nothing for him, so neither message
    // is delivered twice.
    server->poll();
    EXPECT_FALSE(has("bob", "_4CLIENT.MESSAGE"));
}

TEST_F(DiaryServerTest, NothingIsReadOrDeliveredThroughALink)
{
    const std::string secret = path("secret.dat");
    const std::string privateLine = rec("20000105", "0930", "Budget of the board") + "\r\n";
    writeFile(secret, privateLine);
    // Both names in alice's folder are symbolic links to a file outside the served folders, and
    // each has a marker beside it, so each looks like a finished hand-over.
    ASSERT_TRUE(QFile::link(QString::fromStdString(secret),
                            QString::fromStdString(at("alice", "D200001.dat_NET"))));
    ASSERT_TRUE(QFile::link(QString::fromStdString(secret),
                            QString::fromStdString(at("alice", "message.txt"))));
    put("alice", "D200001.dat_NET.OK", "x\r\n");
    put("alice", "message.txt.OK", "x\r\n");
    server->poll();
    server->poll();
    EXPECT_FALSE(has("alice", "SERVER.FIN"));
    EXPECT_FALSE(has("bob", "_4CLIENT.MESSAGE"));
    EXPECT_FALSE(has("carol", "_4CLIENT.MESSAGE"));
    // A search of alice's diary finds no "budget" event, so the linked month line never reached
    // her store.
    EXPECT_EQ(search("budget", "alice"), ";Results for user.alice (0 events)\r\n");
    EXPECT_EQ(readFile(secret), privateLine);
    // Each link is set aside itself, once, so the name is free again.
    for (const char* name : {"D200001.dat_NET", "message.txt"}) {
        // Two polls ran, but each link is logged only once, because renaming it to ".bad" leaves
        // nothing at the name to be found again.
        EXPECT_EQ(timesLogged(std::string("alice: ") + name + " is a link, set aside as " + name +
                              ".bad"),
                  1);
        // The ".bad" entry is still the link itself, pointing at the same target, and not a copy
        // of what the link points to.
        EXPECT_EQ(QFileInfo(QString::fromStdString(at("alice", name) + ".bad")).symLinkTarget(),
                  QString::fromStdString(secret));
    }
}

TEST_F(DiaryServerTest, OversizedFilesAreSetAsideAndTheRestGoesOn)
{
    // A sparse file: two gigabytes that take no room on the disk.
    const std::string chat = at("alice", "CHAT.TXT");
    writeFile(chat, "");
    // truncate grows the empty file to 2LL << 30 = 2,147,483,648 bytes without writing any data.
    ASSERT_EQ(::truncate(chat.c_str(), 2LL << 30), 0);
    // The message body is 10 << 20 = 10,485,760 'x' bytes after the recipient and time lines.
    put("alice", "message.txt", "bob\r\n20000101 09:05:07\r\n" + std::string(10 << 20, 'x'));
    put("alice", "message.txt.OK", "x\r\n");
    put("carol", "CHAT.TXT", Ping);
    server->poll();
    EXPECT_TRUE(has("alice", "CHAT.TXT.bad"));
    EXPECT_FALSE(has("alice", "CHAT.TXT"));
    // The message had already moved to incoming, so it is set aside there and not in alice's
    // folder.
    EXPECT_TRUE(fileExists(inStore("incoming/alice/message.txt.bad")));
    EXPECT_FALSE(has("bob", "_4CLIENT.MESSAGE"));
    // Carol's ping in the same poll is still answered: the oversized files do not stop other
    // users' work.
    EXPECT_TRUE(has("carol", "CHAT.TXT.OK"));

    // With the name free again, a normal ping from alice is answered on the next poll.
    put("alice", "CHAT.TXT", Ping);
    server->poll();
    EXPECT_TRUE(has("alice", "CHAT.TXT.OK"));
}

TEST_F(DiaryServerTest, EndlessNameListsAreRefusedWithOneLine)
{
    put("alice", "message.txt", manyNames(100000) + "\r\n20000101 09:05:07\r\nhi\r\n");
    put("alice", "message.txt.OK", "x\r\n");
    // The search names the same 100000 users and gets an empty result, yet RESULTS.TXT.OK is still
    // written in bob's folder.
    EXPECT_EQ(search("x", manyNames(100000)), "");
    EXPECT_TRUE(has("bob", "RESULTS.TXT.OK"));
    EXPECT_EQ(timesLogged("message naming 100000 users refused"), 1);
    EXPECT_EQ(timesLogged("search request naming 100000 users refused"), 1);
    // The refused message is set aside under incoming as message.txt.bad.
    EXPECT_TRUE(fileExists(inStore("incoming/alice/message.txt.bad")));

    // Unknown names come as one line: how many, and the first few.
    put("alice", "message.txt", "bob, " + manyNames(40) + "\r\n20000101 09:05:07\r\nhi\r\n");
    put("alice", "message.txt.OK", "x\r\n");
    // Bob is known, so the message still goes to him; the 40 unknown names are logged as one line
    // that lists the first five (u0 to u4) and the total.
    server->poll();
    EXPECT_EQ(timesLogged("names unknown users u0, u1, u2, u3, u4, ... (40 in all)"), 1);
    EXPECT_TRUE(has("bob", "_4CLIENT.MESSAGE"));
}

TEST_F(DiaryServerTest, ControlCharactersNeitherServeNorForgeLogLines)
{
    // A newline inside a folder name could split a log line and make its second half look like a
    // separate entry.
    QDir().mkpath(QString::fromStdString(joinPath(root, "eve\nforged")));
    put("alice", "D2000\n01.dat_NET", rec("20000105", "0930", "x") + "\r\n");
    put("alice", "D2000\n01.dat_NET.OK", "x\r\n");
    server->poll();
    EXPECT_FALSE(fileExists(joinPath(root, "eve\nforged/USERS.TXT")));
    // In the log, the newline appears as the escape \x0A, and the folder gets no USERS.TXT.
    EXPECT_TRUE(logged("folder \"eve\\x0Aforged\" is not served"));
    EXPECT_TRUE(logged("hand-over D2000\\x0A01.dat_NET has no usable name"));
    EXPECT_FALSE(has("alice", "SERVER.FIN"));
    // Every log line is checked for a raw newline, not only the two lines expected above.
    for (const std::string& line : logLines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST_F(DiaryServerTest, LogOnLinesAreReadFromWhereTheLastReadEnded)
{
    put("alice", "ALIVE.TXT", "20000101,09:00:00,alice,old line\r\n");
    server->poll();  // lines from before the start are history
    QFile alive(QString::fromStdString(at("alice", "ALIVE.TXT")));
    ASSERT_TRUE(alive.open(QIODevice::Append));
    // A whole line plus the start of another, "20000101,09:06", is appended; the next poll must
    // log only the whole line and keep the cut part until it is completed.
    alive.write("20000101,09:05:00,alice,logged on\r\n20000101,09:06");
    alive.flush();
    server->poll();
    // This completes the cut line, so the third poll logs it whole; each log-on line is logged
    // exactly once.
    alive.write(":00,alice,again\r\n");
    alive.close();
    server->poll();
    EXPECT_FALSE(logged("old line"));
    EXPECT_EQ(timesLogged("alice log-on: 20000101,09:05:00,alice,logged on"), 1);
    EXPECT_EQ(timesLogged("alice log-on: 20000101,09:06:00,alice,again"), 1);
}

TEST_F(DiaryServerTest, ResetStateForgetsWhatWasSent)
{
    server->poll();
    const std::string list = get("bob", "USERS.TXT");
    // Bob's list is overwritten; because the server does not rewrite a list it already sent, the
    // stale text survives the next poll.
    writeFile(at("bob", "USERS.TXT"), "stale\r\n");
    server->poll();
    EXPECT_EQ(get("bob", "USERS.TXT"), "stale\r\n");  // sent once, not rewritten each poll
    // resetState makes the server forget what it sent, so the next poll writes the full list
    // again.
    server->resetState();
    server->poll();
    EXPECT_EQ(get("bob", "USERS.TXT"), list);
}

// Each row: what is stored, what is asked, and which lines come back.
struct SearchCase {
    // Used only to label failures in SCOPED_TRACE.
    const char* name;
    std::string detail, dateStart, dateEnd;
    // The stored file text that is searched in place.
    std::string bytes;
    std::string expected;
};

TEST(RecordSearch, MatchesInPlaceAsTheFieldsSay)
{
    const std::string a = rec("20000105", "0930", "Budget REVIEW");
    const std::string b = rec("20000210", "1000", "Lunch", "Meeting request for bob, ");
    // "review" is held only in a field that is not searched, so this record is returned only when
    // the dates alone pick it.
    const std::string inPath = rec("20000301", "1000", "Other", "", "review");  // ContactID only
    const std::string loc = [] {
        std::string r = rec("20000401", "1000", "Other");
        // The 10 is the length of "Lunch Room"; if rec's line did not hold that text, find would
        // return npos and replace would throw std::out_of_range.
        return r.replace(r.find("Lunch Room"), 10, "Review Rm");
    }();
    // The mix has "\r\n" and bare "\n" line ends, a line that is not a record, and a last line
    // with no line end. The expected output ends every match in "\r\n" whatever its source ended
    // with.
    const std::string all = a + "\r\n" + b + "\n" + inPath + "\r\nnot a record\r\n" + loc;
    const SearchCase cases[] = {
        {"CaseBlindInDetails", "review", "", "", all, a + "\r\n" + loc + "\r\n"},
        {"ActionField", "REQUEST FOR BOB", "", "", all, b + "\r\n"},
        {"DatesBoundTheSearch", "", "20000201", "20000331", all, b + "\r\n" + inPath + "\r\n"},
        {"EmptyDetailTakesEveryRecord", "", "", "", all,
         a + "\r\n" + b + "\r\n" + inPath + "\r\n" + loc + "\r\n"},
        {"NoTextAcrossFields", std::string("room\x1f") + "budget", "", "", all, ""},
        {"WrongShapeIsNoRecord", "x", "", "", "x\x1fx\x1f\r\n", ""},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        server::SearchRequest request;
        request.detail = c.detail;
        request.dateStart = c.dateStart;
        request.dateEnd = c.dateEnd;
        std::string out;
        // appendMatches returns how many lines it added; since each match ends in "\r\n", that
        // count equals the number of '\n' characters in out.
        const std::size_t n = server::RecordSearch(request).appendMatches(c.bytes, out);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(n, static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')));
    }
}

// The in-place search against the plain way: split every line into its
// fields and look at the four searched ones, over lines of random bytes
// that favour the needle's letters in both cases, separators and the bytes
// that differ from a letter only in the case bit.
TEST(RecordSearch, FindsWhatSplittingTheFieldsFinds)
{
    // A fixed seed keeps the 3000 lines the same on every run.
    std::mt19937 rng(7);
    const std::string alphabet = "cCoOnNtTrRaA[{@`\x1f \xc3\xa9-1";
    auto randomText = [&](std::size_t max) {
        std::string t;
        // The length runs from 0 to max inclusive, so empty fields occur too.
        for (std::size_t n = rng() % (max + 1); n > 0; --n) t += alphabet[rng() % alphabet.size()];
        return t;
    };
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        for (std::size_t f = 0; f < server::RecordFieldCount; ++f)
            line += (f == server::FieldDateEvent ? "2000010" + std::to_string(rng() % 10)
                                                 : randomText(12)) +
                    (rng() % 50 == 0 ? "" : "\x1f");
        const char* const ends[] = {"\r\n", "\n", "\r"};
        bytes += line + ends[rng() % 3];
    }
    std::size_t found = 0;
    for (const std::string detail :
         {"co", "CoN", "a", "[c", "{", "\xc3\xa9", "-1", "rR", "contract",
          "n\x1f"
          "c"}) {
        SCOPED_TRACE(detail);
        server::SearchRequest request;
        request.detail = detail;
        request.dateStart = "20000102";
        // The range 20000102 to 20000108 leaves out the generated dates ending in 0, 1 and 9, so
        // the bounds are exercised at both ends.
        request.dateEnd = "20000108";
        std::string expected;
        for (const std::string_view line : splitLines(bytes)) {
            const auto fields = server::recordFields(line);
            if (!fields) continue;
            const std::string& date = (*fields)[server::FieldDateEvent];
            // A plain string comparison orders these dates correctly because they all have eight
            // digits.
            if (date < request.dateStart || date > request.dateEnd) continue;
            const std::string needle = toLower(detail);
            bool holds = false;
            for (auto f : {server::FieldDetails, server::FieldReference, server::FieldAction,
                           server::FieldActionToPerform})
                holds = holds || toLower((*fields)[f]).find(needle) != std::string::npos;
            if (holds) expected += std::string(line) + "\r\n";
        }
        std::string out;
        server::RecordSearch(request).appendMatches(bytes, out);
        EXPECT_EQ(out, expected);
        found += expected.size();
    }
    // At least one needle must find something, so the comparison cannot pass just because both
    // sides are empty.
    EXPECT_GT(found, 0u);
}

}  // namespace
}  // namespace daybrook::test
