/*
 * Keeps a list of texts numbered from 1 in a vector whose slot 0 is never an item. Add always
 * appends and resizes the storage to end at the last item, so the slots that init reserves are
 * dropped by the first Add. The item accessors check a number against the storage, not against the
 * count.
 */
#include "foundation/clsArray.h"

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The work list of one parse: fields 0 to 99.
constexpr std::size_t ParseFields = 100;

}  // namespace

void clsArray::init(std::int32_t& sze)
{
    // The adjusted size is written back through the reference.
    if (sze == 0) sze = 1;
    count_ = 0;
    items_.clear();
    // A negative size leaves only slot 0, so Item reads only number 0 and every write is refused.
    if (sze < 0) {
        WriteLog("clsArray - init with the size" + Str(sze) + " keeps no items", 0);
        items_.resize(1);
        return;
    }
    // Example: a sze of 5 gives slots 0 to 5, six in all.
    items_.resize(static_cast<std::size_t>(sze) + 1);
}

void clsArray::CreateByParsingText(const std::string& txt, char delim)
{
    std::vector<std::string> fields(ParseFields);
    splitTextIntoFields(fields, txt, 0, delim);
    // Field 0 holds the text before the first delimiter and is skipped, which limits one parse to
    // fields 1 to 99.
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (!fields[i].empty()) Add(trim(fields[i]), 1);
}

void clsArray::Sort(std::int16_t textPos) {}

std::int32_t clsArray::LoadFromDisk(const std::string& fname, bool showMessage)
{
    return 0;
}

void clsArray::SaveToDisk(const std::string& fname) {}

void clsArray::DisplayInListView(QTreeWidget* lv, bool clearFirst) {}

std::int32_t clsArray::GetIndexByText(const std::string& txt, std::int32_t startIndex,
                                      bool caseSens) const
{
    const std::string wanted = caseSens ? txt : toUpper(txt);
    for (std::int32_t i = 1; i <= count_; ++i) {
        const std::string& item = items_[static_cast<std::size_t>(i)];
        // Without caseSens, both sides are upper-cased before the comparison.
        if ((caseSens ? item : toUpper(item)) == wanted) return i;
    }
    return 0;
}

void clsArray::Remove(std::int32_t ndx) {}

void clsArray::Add(const std::string& txt, std::int32_t ndx)
{
    // Any ndx other than 1 shows a message box, but the text is still appended.
    if (ndx != 1)
        thePrompt().messageBox("ndx isnt setup to add at specific point yet", PromptButtons::OK,
                               PromptIcon::None, {});
    ++count_;
    // The storage ends at the last item after every Add.
    items_.resize(static_cast<std::size_t>(count_) + 1);
    items_[static_cast<std::size_t>(count_)] = txt;
}

bool clsArray::inStorage(std::int32_t ndx) const
{
    // Slot 0 and any slot that init reserved beyond count_ pass this check.
    return ndx >= 0 && static_cast<std::size_t>(ndx) < items_.size();
}

std::string clsArray::Item(std::int32_t ndx) const
{
    if (!inStorage(ndx)) {
        WriteLog("clsArray - item" + Str(ndx) + " is beyond the list of" + Str(count_) + " items",
                 0);
        return {};
    }
    return items_[static_cast<std::size_t>(ndx)];
}

void clsArray::Item(std::int32_t ndx, const std::string& txt)
{
    // Slot 0 passes inStorage but is refused here, so it is never written.
    if (ndx == 0 || !inStorage(ndx)) {
        WriteLog(
            "clsArray - item" + Str(ndx) + " cannot be set in the list of" + Str(count_) + " items",
            0);
        return;
    }
    items_[static_cast<std::size_t>(ndx)] = txt;
}

}  // namespace daybrook
