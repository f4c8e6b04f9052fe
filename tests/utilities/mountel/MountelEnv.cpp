#include "MountelEnv.h"

#include <filesystem>

#include "platform/NetworkShares.h"

namespace daybrook::test {

namespace {
const char* const Variables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "DAYBROOK_NETWORK_FOLDER"};
}

void MountelEnv::SetUp()
{
    TestEnv::SetUp();
    for (const char* name : Variables) keepVariable(name);
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("xdg-data")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(path("xdg-config")));
    qputenv("DAYBROOK_NETWORK_FOLDER", QByteArray::fromStdString(networkFolder()));
    std::filesystem::create_directories(networkFolder());
    setNetworkBackend(nullptr);
}

void MountelEnv::TearDown()
{
    setNetworkBackend(nullptr);
    for (const auto& [name, value] : saved_) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    saved_.clear();
    TestEnv::TearDown();
}

void MountelEnv::keepVariable(const char* name)
{
    saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt);
}

void MountelEnv::addShare(const std::string& server, const std::string& share)
{
    std::filesystem::create_directories(networkFolder() + "/" + server + "/" + share);
}

std::vector<std::string> MountelEnv::items(const QListWidget& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.item(i)->text().toStdString());
    return out;
}

}  // namespace daybrook::test
