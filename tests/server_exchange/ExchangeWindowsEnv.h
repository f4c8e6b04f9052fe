#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>
#include <string>
#include <vector>

#include "common/RecordingToolbar.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkClientEnv.h"
#include "server_exchange/frmChat.h"
#include "server_exchange/frmInfoSearch.h"
#include "server_exchange/frmSearchResults.h"
#include "server_exchange/modTidewire.h"

namespace daybrook::test {

// The toolbar window's controls that the list displays fill, wired as the
// toolbar wires them: a change of the type sets the list up, a change of the
// category or the date refills it.
class ToolbarStandIn : public QWidget {
public:
    ToolbarStandIn()
    {
        cmbType = new QComboBox(this);
        cmbCat = new QComboBox(this);
        cmbCat->move(0, 20);
        dtDate = new QDateEdit(this);
        lstDisplay = new QTreeWidget(this);
        lstDisplay->setSelectionMode(QAbstractItemView::ExtendedSelection);

        connect(cmbType, &QComboBox::currentIndexChanged, this, [this] {
            SetupListForType(fromTyped(cmbType->currentText()), cmbCat, lstDisplay);
        });
        connect(cmbCat, &QComboBox::currentIndexChanged, this, [this] { cmbCat_Click(); });
        connect(dtDate, &QDateEdit::dateChanged, this, [this] {
            if (cmbType->currentText() == "Events") cmbCat_Click();
        });
    }

    void cmbCat_Click()
    {
        const QString type = cmbType->currentText();
        if (type == "Events")
            ShowEventsForDate(lstDisplay, cmbCat, dtDate->date());
        else if (type == "Messages")
            ShowMessages(lstDisplay, cmbCat);
        else if (type == "Programs")
            programLists.push_back(cmbCat->currentIndex());
    }

    QStringList columnTitles() const
    {
        QStringList titles;
        for (int c = 0; c < lstDisplay->columnCount(); ++c)
            titles << lstDisplay->headerItem()->text(c);
        return titles;
    }

    QComboBox* cmbType;
    QComboBox* cmbCat;
    QDateEdit* dtDate;
    QTreeWidget* lstDisplay;
    std::vector<int> programLists;  // file types the launcher was asked to list
};

// A toolbar whose AppendChatText writes into the chat window, as the real
// toolbar's does, and records the call too.
class ChatToolbar : public RecordingToolbar {
public:
    void AppendChatText(const std::string& text, std::uint32_t colour,
                        std::int16_t fontSize) override
    {
        RecordingToolbar::AppendChatText(text, colour, fontSize);
        AppendTextToChatWindow(text, colour, fontSize);
    }
};

// The network client's folders, with the local data folder as the diary's
// data folder, the user "alice" on the share and no window left over from an
// earlier test.
class ExchangeWindowsEnv : public NetworkClientEnv {
protected:
    void SetUp() override
    {
        NetworkClientEnv::SetUp();
        glbDiaryDatapath = data;
        aliceFolder = useFolder("alice");
        glbClientsNetworkDatapath = aliceFolder;
        gBoolNetworkPathFound = true;
        gBoolChatMode = false;
        gBoolDebugMode = false;
    }

    void TearDown() override
    {
        // The windows these tests open; the stand-ins belong to the tests.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmChat*>(w) || qobject_cast<frmInfoSearch*>(w) ||
                qobject_cast<frmSearchResults*>(w))
                windows.emplace_back(w);
        for (const auto& w : windows) delete w.data();
        glbDiaryDatapath.clear();
        gBoolNetworkPathFound = false;
        gBoolChatMode = false;
        gBoolDebugMode = false;
        NetworkClientEnv::TearDown();
    }

    // The search results windows open now, in no particular order.
    static std::vector<frmSearchResults*> resultsWindows()
    {
        std::vector<frmSearchResults*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<frmSearchResults*>(w)) found.push_back(r);
        return found;
    }

    // An event of the date with an identifier of that date.
    static EventRecord event(const std::string& date, const std::string& time,
                             const std::string& details)
    {
        EventRecord r;
        r.id = "D" + date + "0001";
        r.DateEvent = date;
        r.TimeEvent = time;
        r.details = details;
        return r;
    }

    // The record line of an event: the fields in line order, each followed
    // by the separator.
    static std::string recordLine(const EventRecord& r)
    {
        return FormatRecordLine(r, std::string(1, RecordSeparator), "");
    }

    // Windows closed with WA_DeleteOnClose go now.
    static void deleteClosedWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::string aliceFolder;
};

}  // namespace daybrook::test
