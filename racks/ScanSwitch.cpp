/*
 * Moves the program from one cellar file to another for the scan and brings it back afterwards.
 * Leaving a cellar for another keeps one order: flush the pending record, save if dirty, and stay
 * put when a writable cellar still has unsaved changes. After a successful opening the settings,
 * the tag list and the caption are brought in line with the file now open. TScanCellarReturn ties
 * the way back to a scope: it notes the open file's name at the start and passes it to
 * ScanReturnToCellar at the end.
 */
#include "racks/ScanSwitch.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "racks/DoTag.h"
#include "racks/ScanModel.h"
#include "store/IOCellar.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarTransfer.h"

namespace
{

void refreshCaption()
{
    IOCellarCaptionText();
    if (ScanMainHooks().RefreshCaption) ScanMainHooks().RefreshCaption();
}

void makeCurrent(const QString &cellarName)
{
    // Both settings change together; ScanIsCurrentCellar falls back on the first one while no
    // cellar is open.
    IniCellar().Cellar = cellarName;
    IniProgram().ActiveCellar = cellarName;
}

} // namespace

bool ScanIsCurrentCellar(const QString &cellarName)
{
    const QString current = IOCellarIsOpen() ? IOCellarFileName() : IniCellar().Cellar;
    return IOCellarSameCellarFile(cellarName, current);
}

bool ScanSwitchToCellar(const QString &cellarName)
{
    if (IOCellarIsOpen() && IOCellarSameCellarFile(cellarName, IOCellarFileName())) return true;
    if (IOCellarIsOpen()) {
        // A switch closes the open cellar: what it has not saved yet is written first, and a cellar whose
        // changes could not be written is not left.
        IOCellarFlushPendingRecord();
        IOCellarSaveIfDirty(false);
        // A read-only cellar that is still dirty does not hold up the switch.
        if (IOCellarIsDirty() && !IOCellarIsReadOnly()) {
            ScanLogInsert(QStringLiteral("Cellar ") + IOCellarFileName() +
                          QStringLiteral(" could not be saved - no other cellar searched"));
            return false;
        }
    }
    LogTrace(QStringLiteral("  Scan opens ") + cellarName);
    // A reported success is not enough: the file now open must also be the one asked for.
    if (!IOCellarAccessOpen(cellarName, BlankCellarRecord(), false) ||
        !IOCellarSameCellarFile(cellarName, IOCellarFileName())) {
        ScanLogInsert(QStringLiteral("Cellar ") + cellarName + QStringLiteral(" could not be opened"));
        return false;
    }
    makeCurrent(IOCellarFileName());
    TagForgetCellarTagList();
    refreshCaption();
    return true;
}

void ScanReturnToCellar(const QString &cellarName)
{
    // An empty name means no cellar was open when the scope began, so that state is restored.
    if (cellarName.isEmpty()) {
        if (IOCellarIsOpen()) IOCellarClose();
        return;
    }
    if (IOCellarIsOpen() && IOCellarSameCellarFile(cellarName, IOCellarFileName())) {
        // The same file can be named in different spellings; the settings take the caller's.
        if (IniCellar().Cellar != cellarName) makeCurrent(cellarName);
        return;
    }
    if (IOCellarIsOpen()) {
        // Closing a cellar whose changes could not be written would lose them: it stays open, and says so.
        IOCellarFlushPendingRecord();
        IOCellarSaveIfDirty(false);
        if (IOCellarIsDirty() && !IOCellarIsReadOnly()) {
            ScanWarn(QStringLiteral("Cellar ") + IOCellarFileName() + QStringLiteral(" could not be saved - ") +
                     cellarName + QStringLiteral(" was not opened again"));
            return;
        }
    }
    LogTrace(QStringLiteral("  Scan opens again ") + cellarName);
    if (IOCellarAccessOpen(cellarName, BlankCellarRecord(), false) &&
        IOCellarSameCellarFile(cellarName, IOCellarFileName())) {
        makeCurrent(cellarName);
        TagForgetCellarTagList();
    } else {
        ScanWarn(QStringLiteral("Cellar ") + cellarName + QStringLiteral(" could not be opened again"));
    }
    // Reached after a failed opening too, so the caption is rebuilt in either case.
    refreshCaption();
}

TScanCellarReturn::TScanCellarReturn() : cellar_(IOCellarIsOpen() ? IOCellarFileName() : QString()) {}

TScanCellarReturn::~TScanCellarReturn()
{
    ScanReturnToCellar(cellar_);
}
