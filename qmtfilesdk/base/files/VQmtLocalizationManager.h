#pragma once

#include "base/core/VString.h"

class VQmtLocalization;
struct VQmtLocalizationManagerData;

// Finds the localization files of one family ("<prefix>-<locale>.xlf") in a
// folder, loads a table the first time it is asked for and holds the current
// table. Every operation may be called from any thread; a recursive lock
// guards the state. Tables are read-only once loaded and owned by the manager.
class VQmtLocalizationManager
{
public:
    VQmtLocalizationManager();
    ~VQmtLocalizationManager();

    VQmtLocalizationManager(const VQmtLocalizationManager&) = delete;
    VQmtLocalizationManager& operator=(const VQmtLocalizationManager&) = delete;

    // A null or empty text is ignored. Set both before the first use; later
    // changes take effect after ResetKnownLocales.
    void SetLocalizationRepositoryFolder(const char* folder);
    void SetLocalizationBaseNamePrefix(const char* prefix);
    VString GetLocalizationRepositoryFolder() const;
    VString GetLocalizationBaseNamePrefix() const;

    // The cleaned path of the locale's file in the repository folder ("./"
    // when none is set).
    VString GetLocalizationFileName(const char* locale) const;

    // Scans the folder once for the family's files and makes the "en" table
    // current when there is no current table.
    void InitializeKnownLocales() const;
    int GetKnownLocaleCount() const;
    // The locale at a position in name order (ignoring case), or "".
    VString GetKnownLocale(int index) const;

    // The table of the locale, loaded on first demand; null when the locale is
    // null or empty, holds a path separator, or its file cannot be loaded (a
    // failed load is tried again on the next call).
    VQmtLocalization* GetLocalization(const char* locale) const;
    VQmtLocalization* GetCurrentLocalization() const;
    // Makes the locale's table current; false, keeping the current table, when
    // there is none.
    bool SetCurrentLocalization(const char* locale);

    // Destroys every table and forgets the scan, so that the next use scans again.
    void ResetKnownLocales();

private:
    VQmtLocalizationManagerData* mData;
};
