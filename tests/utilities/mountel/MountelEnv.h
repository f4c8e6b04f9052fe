#pragma once

#include <QListWidget>
#include <optional>
#include <string>
#include <vector>

#include "common/TestEnv.h"

namespace daybrook::test {

// A Mountel test's own desktop: XDG_DATA_HOME (where the drive links go)
// and XDG_CONFIG_HOME (the autostart entries) in its temporary folder, and
// a network folder there, empty until the test fills it.
class MountelEnv : public TestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string networkFolder() const { return path("network"); }
    // Makes network/<server>/<share> (a share may be empty: the server alone).
    void addShare(const std::string& server, const std::string& share = "");

    static std::vector<std::string> items(const QListWidget& list);
    // Keeps a variable's value to be put back as the test ends.
    void keepVariable(const char* name);

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace daybrook::test
