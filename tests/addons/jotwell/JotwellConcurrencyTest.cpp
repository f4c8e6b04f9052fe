/*
 * Runs two helper programs at once, one adding through Jotwell and one through the store's add,
 * each given the test folder, 5 December 2001 and the count 300, so that both append to the same
 * month file together. start only checks that each helper began within ten seconds. Both helpers
 * are finished before the month file is read, so the checks see every line either of them wrote.
 */
#include <QProcess>
#include <memory>
#include <set>

#include "JotwellEnv.h"
#include "common/HelperProcess.h"

namespace daybrook::test {
namespace {

class JotwellConcurrencyTest : public JotwellEnv {
protected:
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->start(program, arguments);
        // A helper that fails to start is still returned, so the test goes on and fails later on
        // the record count.
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }
};

// Jotwell and another program of the suite (through the store's add) adding
// to one month at once: every event lands, each with an identifier of its
// own.
TEST_F(JotwellConcurrencyTest, JotwellAndTheStoreAddingAtOnceLoseNoEventAndShareNoIdentifier)
{
    const QString data = QString::fromStdString(folder());
    auto jotwell = start(QStringLiteral(DAYBROOK_TEST_HELPER_DIR "/jotwelladder"),
                         {data, "20011205", "300", "jotwell"});
    auto store = start(QStringLiteral(DAYBROOK_TEST_HELPER_DIR "/diaryappender"),
                       {data, "20011205", "300", "store", "0"});
    finishProcess(*jotwell);
    finishProcess(*store);

    std::vector<EventRecord> records;
    forEachLine(readFile(path("D200112.dat")), [&](std::string_view line) {
        records.emplace_back();
        jot::ParseRecordLine(line, records.back());
    });
    // A new month file begins with an empty line, which parses to the empty record; the other 600
    // are 300 from each helper.
    ASSERT_EQ(records.size(), 601u);
    EXPECT_EQ(records[0], EventRecord{});
    std::set<std::string> ids, details;
    for (std::size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i].id.substr(0, 9), "D20011205");
        ids.insert(records[i].id);
        details.insert(records[i].details);
    }
    // Equal counts of distinct identifiers and distinct details show that no event was lost and no
    // identifier was handed out twice.
    EXPECT_EQ(ids.size(), 600u);
    EXPECT_EQ(details.size(), 600u);
}

}  // namespace
}  // namespace daybrook::test
