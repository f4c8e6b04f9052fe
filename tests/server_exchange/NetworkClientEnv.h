#pragma once

#include <QDir>
#include <memory>
#include <string>
#include <vector>

#include "common/RecordingProgramStarter.h"
#include "common/RecordingToolbar.h"
#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "platform/Prompt.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook::test {

// A program folder with a settings file, a local data folder "data/" and a
// shared folder "share/" holding the users' folders; the client's state is
// reset, the toolbar is a recording one and nothing is started or ended.
class NetworkClientEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        share = path("share");
        data = path("data") + "/";
        QDir().mkpath(QString::fromStdString(data));
        EXPECT_TRUE(profileWrite(glbIniFile, "diary", "dataPath", data));
        glbClientsNetworkDatapath.clear();
        gBoolLocalModeOnly = false;
        gBoolNetworkPathFound = false;
        gBoolServerAlive = false;
        gBoolNewMessage = false;
        glbDiaryDatapath.clear();
        networkClientState().reset();
        toolbar = std::make_shared<RecordingToolbar>();
        setToolbar(toolbar);
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
    }

    void TearDown() override
    {
        setProgramStarter(nullptr);
        setToolbar(nullptr);
        glbClientsNetworkDatapath.clear();
        gBoolServerAlive = false;
        TestEnv::TearDown();
    }

    // Makes the user's folder on the share and points the settings at it.
    std::string useFolder(const std::string& user)
    {
        const std::string folder = joinPath(share, user) + "/";
        QDir().mkpath(QString::fromStdString(folder));
        EXPECT_TRUE(profileWrite(glbIniFile, "Network", "datapath", folder));
        return folder;
    }

    std::string share;
    std::string data;
    std::shared_ptr<RecordingToolbar> toolbar;
    std::shared_ptr<RecordingProgramStarter> starter;
};

}  // namespace daybrook::test
