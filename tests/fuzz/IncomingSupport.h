#pragma once

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "FuzzSupport.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook::fuzz {

// A client whose network folder holds the incoming file, with a diary that
// holds one meeting bob organises and alice attends, so a change or a
// cancellation of it can be carried out. Everything a run wrote is cleared
// before the next.
inline void runIncoming(const std::string& fileName, void (*reader)(const std::string&),
                        const std::uint8_t* data, std::size_t size)
{
    const auto& scratch = Scratch::get();
    const std::string dataFolder = scratch.path("data") + "/";
    const std::string network = scratch.path("alice") + "/";
    for (const std::string& f : {dataFolder, network}) {
        QDir(QString::fromStdString(f)).removeRecursively();
        QDir().mkpath(QString::fromStdString(f));
    }
    glbIniFile = scratch.path("daybrook.ini");
    scratch.putText("daybrook.ini",
                    "[diary]\r\ndataPath=" + dataFolder + "\r\n[network]\r\nsecurity=3\r\n");
    glbDiaryDatapath = dataFolder;
    glbClientsNetworkDatapath = network;
    gBoolServerAlive = true;
    gBoolChatMode = size % 2 == 1;
    glbSecurityLevel = "3";
    const char sep = RecordSeparator;
    scratch.putText("data/D200001.dat", std::string("D200001050001") + sep + "20000105" + sep +
                                            "Meeting" + sep + "0930" + sep + "60" + sep +
                                            "Meeting request for alice, " + sep + "bob" + sep +
                                            sep + sep + sep + sep + sep + sep + "Lunch Room" + sep +
                                            "Budget review" + sep + "\r\n");

    scratch.put("alice/" + fileName, data, size);
    scratch.putText("alice/" + fileName + ".OK", "done\r\n");
    reader(fileName);

    // The notices it showed, and the boxes it asked.
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    scratch.forgetPrompts();
}

}  // namespace daybrook::fuzz
