#pragma once

#include "api/HArgList.h"
#include "api/HString.h"
#include "base/containers/VArrayTemplate.h"
#include "base/containers/VStringList.h"
#include "base/core/VString.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "ui/VQmtUIBuilder.h"
#include "ui/VQmtUIDefinitionBuilder.h"

#include <vector>

class HWidget;
class HWUINode;
class QmtHoxaImport;
class VQmtImporter;
class VQmtUIInstance;

// The import or export options dialog: one host window with a menu bar, the
// list of the branch's options (shown in preset edit mode), a scrolled page
// of widgets for the selected option, an Import or Export button and a Close
// button. At most one is open (oneHWindow); its controls call back through
// QMTUICallBack, which lands in UICallBack.
class HWindow
{
public:
    static bool IsAllocated();
    static HWindow* Ref();
    static void Allocate(const QmtHoxaImport* importer, const HString& fileName, const HString& exportFormat,
                         HString title, HString windowName, int left, int top, int width, int height, bool isImport);
    static void Free();

    HWindow(const QmtHoxaImport* importer, const HString& fileName, const HString& exportFormat, HString title,
            HString windowName, int left, int top, int width, int height, bool isImport);
    HWindow();
    ~HWindow();

    HWindow(const HWindow&) = delete;
    HWindow& operator=(const HWindow&) = delete;

    void InitDefaults();
    void Create();

    // ---- Construction and layout ---------------------------------------------------
    void CreateUniqueWindow();
    void BuildHelpCommand();
    void BuildMainMenu(HString window);
    HString BuildFormLayout(HString parent);
    HString BuildScrollContainer(HString parent);
    HString BuildPropList(HString form);
    HString BuildImportExportButton(HString form);
    HString BuildCloseButton(HString form);
    HString BuildApplytButton(HString form);
    HString BuildSeparator(HString form);
    HString BuildFilePathText(HString form);
    HString BuildLabel(HString text, HString parent);
    void BuildCloseScriptJob(HString window);
    void AddItemToPropList(HString item);
    void AttachTextList(HString list, HString form);
    void AttachScrollFormLayout(HString inner, HString form, bool besideList);
    void AttachScrollContainer(HString scroll, HString inner);
    void AttachSeparator(HString separator, HString form);
    void AttachButton(HString button, HString form, int right, int bottom);
    void AttachLabel(HString label, HString form, int top, int left, int right, int bottom);
    void GetLastSizeUsed();
    void SetLastSizeUsed();

    static HString Q(const HString& text);
    static HString Q(const char* text);
    static void HExec(const HString& text);
    static HString HSint(int value);

    // ---- Callbacks -------------------------------------------------------------------
    void UICallBack(const HArgList& args);
    void Import(bool close);
    void Export(bool close);
    // Closes the open dialog and deletes it; the dialog must not be touched
    // afterwards. Runs once however often it is asked.
    void Close();
    void SetDirty(HWidget* widget);
    void EvaluateMinMax(HWidget* widget);
    VQmtUIInstance* ShowPropertyContent(VQmtProperty& property);
    void ReleaseImporter() { mImporter = nullptr; }
    // Whether the window still has the importer of its file (not released
    // because another file was opened in its place).
    bool HasImporter() const { return mImporter != nullptr; }
    void ReadPropertiesFromUI();
    void Collapsed(HWidget* widget);
    void Expanded(HWidget* widget);
    void CheckBooleanGroup(HWidget* widget, bool on);
    void CheckWebUpdates(bool import);
    void Set_Properties_Visibility();
    static VString CleanKS(double value);
    void Set_Show_UI_Callback();
    static void Show_UI_Callback(HWidget* widget);
    bool WaitForUserKey();

    // ---- Property list -----------------------------------------------------------------
    void FillPropList(const char* branch);
    void FillPropListRecursive(VQmtProperty& parent, int depth);
    static char* GetPropFullPath(VQmtProperty& property);
    VQmtProperty GetPropSelected();
    void NewPropertySelected();
    void ShowPropertiesList(bool show);
    void ShowPopupMenuOfPropertiesList();
    void EditLabel();
    void EditMinMax();
    void ShowProp(bool show);
    void EnableProp(bool enable);
    void CollapseProp(bool collapse);
    void ExpandedPanel(bool panel);
    // The list line of an option at a depth.
    static HString PropListLine(VQmtProperty& property, int depth);

    // ---- Presets -------------------------------------------------------------------------
    void GetFactoryPresetpath(VStringList& list, bool isImport);
    void GetUserPresetpath(VStringList& list, bool isImport);
    void GetPresetPaths(VStringList& list, bool isImport);
    static int GetIndexOfFilename(VStringList& list, VString fileName);
    void FillPresetsProp();
    void LoadLastPresetUsed();
    void LoadPreset(VString path);
    void PresetChanged(HWidget* chooser);
    void SavePreset();
    VString GetPresetUsed();
    void SetPresetUsed();
    bool IsA_PresetChange(HWidget* widget);
    void EditPreset();
    void SetBuildNumber();
    // The preset folder of a kind on a base folder.
    static VString PresetFolder(const VString& base, bool isImport);
    // A name the user typed is taken as a file name in the presets folder
    // only: no folder separators and no "..".
    static bool IsValidPresetName(const char* name);

    // ---- Statistics, units and scale ---------------------------------------------------------
    void FillImportStatistics();
    void FillExportStatistics();
    static double GetHoxaUnit();
    static double GetScaleFactor(int index);
    void FillImportUnits();
    static void ScalingUnitChanged(HWidget* widget);
    void ShowImportOverAllScaleFactor();
    void FillExportUnitsSelector();
    void Set_Export_Unit_Scale(int index);
    static void Set_Export_Unit_Scale_CB(HWidget* widget);
    void ShowExportOverAllScaleFactor();
    void CheckForColladaImport();
    void CheckForColladaExport();
    void FillTakeNamesInIOS();
    void FillExportPointCacheList();
    void FillDynamicBakeProp();
    void SetPluginProductFamily(bool isImport);
    // The unit name of a host unit text ("cm": "Centimeters").
    static const char* UnitName(const char* hostUnit);
    // The take index in the file of a value of the take option; -1 for none.
    int FileTakeIndex(int optionIndex) const;

    // ---- What tests and the commands read ------------------------------------------------
    const HString& GetHostWindowName() const { return mHostWindowName; }
    const HString& GetPropListName() const { return mPropListName; }
    const HString& GetContentParentName() const { return mContentParentName; }
    bool IsImport() const { return mIsImport; }
    HWidget* GetRootWidget() const { return mRootWidget; }
    int GetPropPathCount() const { return mPropPaths.GetCount(); }
    const char* GetPropPath(int index) const { return mPropPaths[index]; }
    // The "User defined" preset file of the dialog's direction.
    VString UserDefinedPresetFile() const;

    static HWindow* oneHWindow;

private:
    // "Import" or "Export" followed by the rest of an option path.
    VString OptionPath(const char* rest) const;
    // The library importer of the import window's opened file; null for an
    // export window or once the file is closed.
    VQmtImporter* LibraryImporter() const;
    void FreePropPaths();
    void KillCloseJob();
    void DestroyPage();
    void PromptLimit(VQmtProperty& property, bool minimum);
    // Changes one flag of the selected option and shows it again.
    void EditSelectedFlag(QmtPropertyFlags::eQmtPropertyFlags flag, bool on);

    HString mSeparator;
    HString mTitle;
    HString mHostWindowName;
    HString mFileName;
    HString mPopupMenuName;
    bool mIsImport;
    bool mEditPresetMode;
    HString mEditPresetMenuItem;
    HString mSavePresetMenuItem;
    HString mWebUpdatesMenuItem;
    HString mHelpMenuItem;
    HString mFormName;
    HString mPropListName;
    HString mScrollContainerName;
    HString mScrollParentName;
    int mLeft;
    int mTop;
    int mWidth;
    int mHeight;
    VArrayTemplate<char*> mPropPaths;
    const QmtHoxaImport* mImporter;
    HString mExportFormat;
    HWidget* mRootWidget;
    HString mContentParentName;
    VString mMasterDir;
    VString mUserAppDir;
    VQmtUIDefinitionBuilder mDefinitionBuilder;
    HWUINode* mUINode;
    VQmtUIInstance* mUIInstance;
    VQmtUIBuilder mUIBuilder;
    bool mShowQmtGroup;
    bool mClosing;
    // The job that closes the dialog when its host window is deleted.
    int mCloseJob;
    // The file's take index of each named take of the take option, in
    // option order after "No Animation".
    std::vector<int> mTakeFileIndices;
};
