/*
 * Keeps the dialogs' test seams in file-local state: the setters store them, and the dialog_seams
 * readers hand them to the dialogs. The yes/no answer is cleared once read, while the recorder and
 * the chooser stay until replaced.
 */
#include "ui/dialogs/DialogSeams.h"
#include "ui/dialogs/DialogSeamsDetail.h"

#include <utility>

namespace {

// GUI thread only, like the dialogs themselves.
std::optional<bool> nextAnswer;
std::function<void(const QString&)> infoRecorder;
FileChooser openFileChooser;

} // namespace

void setNextAskYesNoAnswerForTests(bool yes) {
    nextAnswer = yes;
}

void setShowInfoRecorderForTests(std::function<void(const QString&)> recorder) {
    infoRecorder = std::move(recorder);
}

void setFileChooserForTests(FileChooser chooser) {
    openFileChooser = std::move(chooser);
}

namespace dialog_seams {

std::optional<bool> takeNextAskYesNoAnswer() {
    // Returns the stored answer and leaves it empty, so the next askYesNo without a new answer
    // shows the dialog again.
    return std::exchange(nextAnswer, std::nullopt);
}

const std::function<void(const QString&)>& showInfoRecorder() {
    return infoRecorder;
}

const FileChooser& fileChooser() {
    return openFileChooser;
}

} // namespace dialog_seams
