#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "ViewsEnv.h"

namespace daybrook::test {

// For the tests of the filled grid and list: a day from 9 to 7:30 in half
// hours, the rows 255 twips, the multi colours set, and the lines of the
// PC-usage list.
class FilledViewsEnv : public ViewsEnv {
protected:
    void SetUp() override
    {
        ViewsEnv::SetUp();
        useHalfHourDayFromNine();
        glbRowHeightMin = 255;
        glbMultiBackColor = 0xC0C0FF;
        glbMultiForeColor = 0x800000;
    }

    static std::vector<std::string> usageLines(const QListWidget* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(fileListLine(list, i));
        return out;
    }
};

}  // namespace daybrook::test
