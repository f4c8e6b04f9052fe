#pragma once

#include <QDir>
#include <QFile>
#include <QTimer>
#include <memory>
#include <string>

#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"
#include "tidewire/TidewireServices.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook::test {

// A file the owner may run, its folder made when missing: a script unless
// other bytes are given.
inline void makeExecutable(const std::string& file, const std::string& bytes = "#!/bin/sh\n")
{
    QDir().mkpath(QString::fromStdString(folderOf(file)));
    writeFile(file, bytes);
    QFile::setPermissions(QString::fromStdString(file),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A program folder with a settings file in local mode (no server is ever
// asked), a data folder of its own and the toolbar's state as at start.
class ToolbarEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        data = folder() + "/data/";
        QDir().mkpath(QString::fromStdString(data));
        gBoolTrayIconShown = false;
        gBoolLoggingOn = true;
        gBoolScrolling = gBoolClockPaused = false;
        glbLastTickTime.clear();
        gBoolLocalModeOnly = gBoolNetworkPathFound = gBoolServerAlive = false;
        gBoolChatMode = gBoolNewMessage = false;
        glbClientsNetworkDatapath.clear();
        glbDiaryDatapath.clear();
        glbTimeFormat.clear();
    }
    void TearDown() override
    {
        // The services point into the window: they go first.
        setToolbar(nullptr);
        window.reset();
        setSystemTrayAvailable(std::nullopt);
        glbDiaryDatapath.clear();
        glbClientsNetworkDatapath.clear();
        TestEnv::TearDown();
    }

    // The settings of a local toolbar at 450,300 in the compact size, with
    // the lines a test adds to [diary] and [display].
    void writeIni(const std::string& diary = {}, const std::string& display = {})
    {
        writeFile(glbIniFile, "[diary]\r\ndataPath=" + data + "\r\n" + diary +
                                  "[Network]\r\nrunLocalModeOnly=1\r\n[display]\r\n"
                                  "width=4000\r\nheight=2700\r\ntop=300\r\nleft=450\r\n" +
                                  display);
    }

    // The toolbar window with its services in place, as the program starts it.
    frmNetToolbarMain& load()
    {
        window = std::make_unique<frmNetToolbarMain>();
        setToolbar(std::make_shared<TidewireServices>(window.get()));
        window->Form_Load();
        return *window;
    }
    // Loaded from the settings of writeIni, its poll stopped so that only the
    // test moves it.
    frmNetToolbarMain& loadStill()
    {
        writeIni();
        frmNetToolbarMain& w = load();
        w.timerSecond->stop();
        return w;
    }

    std::string data;
    std::unique_ptr<frmNetToolbarMain> window;
};

}  // namespace daybrook::test
