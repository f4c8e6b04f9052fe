#include <QElapsedTimer>

#include "platform/Files.h"
#include "server_exchange/ExchangeEnv.h"

namespace daybrook::test {
namespace {

class ExchangeSearchTest : public ExchangeEnv {};

TEST_F(ExchangeSearchTest, RequestIsWrittenWholeAndTheAnswerReturned)
{
    FakeServer server(alice);
    const std::string hit = lineOf(
        {"D200001050001", "20000105", "", "0930", "60", "", "", "", "", "", "", "", "", "", ""});
    server.answer = [&](const std::string&, const std::string&) {
        writeFile(alice + "RESULTS.TXT", ";Results for user.bob (1 events)\r\n" + hit + "\r\n");
        writeFile(alice + "RESULTS.TXT.OK", "done\r\n");
    };
    writeFile(alice + "RESULTS.TXT.OK", "left from an earlier search");

    const std::string answer = ClientDiaryRequest("a\r\nb", "", "20000101", "20001231");
    EXPECT_EQ(answer, ";Results for user.bob (1 events)\r\n" + hit + "\r\n\r\n");
    ASSERT_EQ(server.taken, std::vector<std::string>{"REQUEST.TXT"});
    EXPECT_EQ(server.contents[0],
              "[search]\r\ndetail=a  b\r\ndateStart=20000101\r\ndateEnd=20001231\r\nusers=\r\n"
              "\r\n\r\n");
    for (const char* gone : {"REQUEST.TXT", "REQUEST.TXT.OK", "RESULTS.TXT.OK"})
        EXPECT_FALSE(fileExists(alice + gone)) << gone;
    EXPECT_TRUE(fileExists(alice + "RESULTS.TXT"));
    // What was asked stays noted beside the answer.
    EXPECT_EQ(readFile(alice + LastRequestName), server.contents[0]);
    EXPECT_EQ(LastRequestDetail(), "a  b");
    // The noted request gives its text again.
    EXPECT_EQ(SearchRequestText(*LastRequest()), server.contents[0]);

    gBoolServerAlive = false;
    EXPECT_EQ(ClientDiaryRequest("x", "bob, ", "20000101", "20001231"), "");
    EXPECT_NE(logText().find("Server not alive - not trying to do ClientDiaryRequest"),
              std::string::npos);
}

TEST_F(ExchangeSearchTest, NoAnswerEndsAfterTheWaitAndIsLogged)
{
    glbLogLevel = 1;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ClientDiaryRequest("x", "bob, ", "20000101", "20001231"), "");
    // Two seconds for the marker (search wait 0 + 2), to one more.
    EXPECT_GE(t.elapsed(), 1900);
    EXPECT_LE(t.elapsed(), 3000 + LateMs);
    EXPECT_NE(logText().find("WaitForServerData waited, but confirm file not found after  2 "
                             "seconds " +
                             alice + "RESULTS.TXT.OK"),
              std::string::npos);
    EXPECT_NE(readFile(path("svr_req.log"))
                  .find("Failed to get valid response from server in ClientDiaryRequest"),
              std::string::npos);
    // An answer that comes after the wait is still known for this request's.
    EXPECT_EQ(LastRequestDetail(), "x");

    // A marker without its answer.
    writeFile(alice + "RESULTS.TXT.OK", "done\r\n");
    EXPECT_EQ(WaitForServerData("unused", alice + "RESULTS.TXT", 0), "");
    EXPECT_NE(readFile(path("svr_err.log"))
                  .find("WaitForServerData found confirm file but no real file " + alice +
                        "RESULTS.TXT.OK"),
              std::string::npos);
    // An empty answer is none.
    writeFile(alice + "RESULTS.TXT", "");
    EXPECT_EQ(WaitForServerData("unused", alice + "RESULTS.TXT", 0), "");
    EXPECT_NE(logText().find("WaitForServerData - the answer " + alice + "RESULTS.TXT is empty"),
              std::string::npos);
}

// The note of what was asked is written before the request; a request that
// cannot be written whole leaves no note, not even the last one's, so that a
// late answer to an earlier request is known for nobody's.
TEST_F(ExchangeSearchTest, ARequestThatCannotBeWrittenLeavesNoNoteOfWhatWasAsked)
{
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);  // the note, the request, its marker
        writeFile(alice + LastRequestName, "[search]\r\ndetail= \r\n");
        ASSERT_EQ(LastRequestDetail(), " ");
        injectWriteFailure(failing);
        EXPECT_EQ(ClientDiaryRequest("Dentist", "bob, ", "20000101", "20001231"), "");
        injectWriteFailure(0);
        EXPECT_EQ(LastRequestDetail(), std::nullopt);
        for (const char* gone : {LastRequestName, "REQUEST.TXT"})
            EXPECT_FALSE(fileExists(alice + gone)) << gone;
        EXPECT_NE(logText().find("ClientDiaryRequest failed"), std::string::npos);
    }
}

TEST_F(ExchangeSearchTest, EveryLineOfTheAnswerEndsInCrLfWhateverItsEnding)
{
    writeFile(alice + "RESULTS.TXT.OK", "done\r\n");
    const std::pair<const char*, const char*> cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n\r\n"}, {"a\nb\n", "a\r\nb\r\n\r\n"},
        {"a\r\nb", "a\r\nb\r\n\r\n"},     {"a\rb\r\n", "a\r\nb\r\n\r\n"},
        {"\r\n\r\n", "\r\n\r\n\r\n"},
    };
    for (const auto& [bytes, text] : cases) {
        writeFile(alice + "RESULTS.TXT", bytes);
        EXPECT_EQ(WaitForServerData("unused", alice + "RESULTS.TXT", 0), text) << bytes;
    }
}

TEST_F(ExchangeSearchTest, UserFromResultsHeader)
{
    const std::pair<const char*, const char*> cases[] = {
        {";Results for user.bob (3 events)", "bob"},
        {";Results for user.bob", "bob"},
        {";x.bob ", "bob"},
        {";x. bob", ""},
        {";Results for bob", ";Results"},
        {";a.b.c d", "b.c"},
    };
    for (const auto& [line, user] : cases) EXPECT_EQ(GetUserFromResultsHeader(line), user) << line;
}

}  // namespace
}  // namespace daybrook::test
