/*
 * Copies a language file's replacements into the Texts members. Each loader pairs a section's line
 * with the member it fills and hands both to the section's assign, which does the looking up. The
 * texts the loaders leave out keep their English defaults.
 */
#include "i18n/Texts.h"

#include <utility>

void Texts::loadMain(const LanguageSection<MainLine>& s) {
    using enum MainLine;
    // A table keeps each line position next to its member, so adding a text is one more pair.
    // DeleteQuestion fills deleteReminder, whose name differs from its line's.
    const std::pair<MainLine, std::string*> texts[] = {
        {Mon, &mon},
        {Tue, &tue},
        {Wed, &wed},
        {Thu, &thu},
        {Fri, &fri},
        {Sat, &sat},
        {Sun, &sun},
        {SpecificDate, &specificDate},
        {DaysOfWeek, &daysOfWeek},
        {Monthly, &monthly},
        {DaySuffix, &daySuffix},
        {AfterStart, &afterStart},
        {Minutes, &minutes},
        {SkippedFrom, &skippedFrom},
        {SkippedTo, &skippedTo},
        {NoDayMarked, &noDayMarked},
        {NoItemMarked, &noItemMarked},
        {Question, &question},
        {DeleteQuestion, &deleteReminder},
        {Yes, &yes},
        {No, &no},
        {CannotPlaySound, &cannotPlaySound},
        {ChooseSoundFile, &chooseSoundFile},
        {ChooseFileToOpen, &chooseFileToOpen},
        {CannotPowerOff, &cannotPowerOff},
        {CannotRestart, &cannotRestart},
        {ChangesNotSaved, &changesNotSaved},
        {ExitAndLoseChanges, &exitAndLoseChanges},
        {ImportActionsQuestion, &importActionsQuestion},
        {CalendarImported, &calendarImported},
    };
    for (const auto& [line, text] : texts)
        s.assign(line, *text);
}

void Texts::loadEditor(const LanguageSection<EditorLine>& s) {
    s.assign(EditorLine::File, file);
    s.assign(EditorLine::NotFound, notFound);
}
