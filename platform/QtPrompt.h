/*
 * Declares the Prompt that the window layer can install in place of scripted answers, so every box
 * and dialog appears on screen and waits for the user.
 */
#pragma once

#include "platform/Prompt.h"

namespace daybrook {

// The real dialogs: QMessageBox, QInputDialog, QColorDialog, QFileDialog.
class QtPrompt : public Prompt {
public:
    // A box closed with the window's own button returns the answer that changes nothing for its
    // set.
    PromptAnswer messageBox(const std::string& text, PromptButtons buttons, PromptIcon icon,
                            const std::string& title, int defaultButton = 0) override;
    std::optional<std::string> inputBox(
        const std::string& prompt, const std::string& title, const std::string& proposed,
        const std::optional<PromptPosition>& position = std::nullopt) override;
    // Returns nothing when the colour dialog is cancelled.
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;
    // The filter is given in the '|'-separated name and pattern form.
    std::optional<std::string> openFileName(const std::string& title, const std::string& folder,
                                            const std::string& filter) override;
    std::optional<std::string> saveFileName(const std::string& title, const std::string& folder,
                                            const std::string& filter) override;
    std::optional<std::string> browseForFolder(const std::string& title,
                                               const std::string& start) override;
};

}  // namespace daybrook
