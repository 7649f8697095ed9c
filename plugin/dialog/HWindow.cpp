#include "dialog/HWindow.h"

#include "commands/CommandExportQuickSelectSetAsCache.h"

#include "api/HGlobal.h"
#include "api/HAnimControl.h"
#include "api/HIntArray.h"
#include "api/HStringArray.h"
#include "api/HTime.h"
#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VDir.h"
#include "core/QmtHoxaHxl.h"
#include "dialog/HWUINode.h"
#include "dialog/HWVScroll.h"
#include "dialog/HWidget.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "base/math/VQmtSystemUnit.h"
#include "convert/QmtHoxaUtility.h"
#include "import/QmtHoxaImport.h"
#include "ui/QmtHoxaConfirmDialog.h"
#include "update/QmtHoxaWebUpdate.h"
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIInstance.h"
#include "vqmtio/VQmtIOSettings.h"
#include "object/VQmtTakeInfo.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStatistics.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int kMinWidth = 550;
const int kMinHeight = 700;

VQmtIOSettings* Settings()
{
    return VQmtIOSettings::IsIOSettingsAllocated() ? VQmtIOSettings::IOSettingsRef() : nullptr;
}

PropInfo* InfoOf(VQmtProperty property)
{
    VQmtIOSettings* settings = Settings();
    return settings != nullptr && property.IsValid() ? settings->GetPropInfo(property) : nullptr;
}

} // namespace

HWindow* HWindow::oneHWindow = nullptr;

// ---- Singleton ------------------------------------------------------------------------

bool HWindow::IsAllocated()
{
    return oneHWindow != nullptr;
}

HWindow* HWindow::Ref()
{
    return oneHWindow;
}

void HWindow::Allocate(const QmtHoxaImport* importer, const HString& fileName, const HString& exportFormat,
                       HString title, HString windowName, int left, int top, int width, int height, bool isImport)
{
    Free();
    oneHWindow = new HWindow(importer, fileName, exportFormat, title, windowName, left, top, width, height, isImport);
    VQmtIOSettings* settings = Settings();
    const char* showUI = isImport ? "Import|AdvOptGrp|UI|ShowUIMode" : "Export|AdvOptGrp|UI|ShowUIMode";
    if (settings != nullptr && !settings->GetBoolProp(showUI, true))
        oneHWindow->Close();
}

void HWindow::Free()
{
    HWindow* window = oneHWindow;
    oneHWindow = nullptr;
    if (window != nullptr) {
        window->DestroyPage();
        delete window;
    }
}

HWindow::HWindow(const QmtHoxaImport* importer, const HString& fileName, const HString& exportFormat, HString title,
                 HString windowName, int left, int top, int width, int height, bool isImport)
    : mImporter(importer), mRootWidget(nullptr), mUINode(HWUINode::Create(nullptr)), mUIInstance(nullptr),
      mShowQmtGroup(false), mClosing(false), mCloseJob(0)
{
    InitDefaults();
    mTitle = title;
    mHostWindowName = windowName;
    mFileName = fileName;
    mExportFormat = exportFormat;
    mLeft = left;
    mTop = top;
    mWidth = width;
    mHeight = height;
    mIsImport = isImport;
    Create();
}

HWindow::HWindow()
    : mImporter(nullptr), mRootWidget(nullptr), mUINode(HWUINode::Create(nullptr)), mUIInstance(nullptr),
      mShowQmtGroup(false), mClosing(false), mCloseJob(0)
{
    InitDefaults();
    Create();
}

HWindow::~HWindow()
{
    // A host window left behind must not close the next dialog.
    KillCloseJob();
    if (mUINode != nullptr)
        mUINode->Destroy();
    mUINode = nullptr;
    delete mRootWidget;
    FreePropPaths();
}

void HWindow::InitDefaults()
{
    mTitle = "Hxl window";
    mHostWindowName = "HxlWindow";
    mLeft = 100;
    mTop = 100;
    mWidth = 200;
    mHeight = 200;
    mSeparator = " ";
    mUIInstance = nullptr;
    mRootWidget = nullptr;
    mIsImport = true;
    mEditPresetMode = false;
}

VString HWindow::OptionPath(const char* rest) const
{
    VString path(mIsImport ? "Import" : "Export");
    path += rest;
    return path;
}

void HWindow::Create()
{
    HString userAppDir;
    HGlobal::executeCommand("internalVar -userAppDir", userAppDir, false, false);
    mUserAppDir = VQmtCleanPath(userAppDir.asChar());
    mMasterDir = VQmtCleanPath(VLib_GetMasterDirectory());
    mShowQmtGroup = true;
    FillPresetsProp();
    LoadLastPresetUsed();

    VQmtIOSettings* settings = Settings();
    const VString showUI = OptionPath("|AdvOptGrp|UI|ShowUIMode");
    if (settings != nullptr && !settings->GetBoolProp(showUI, true)) {
        if (!WaitForUserKey()) {
            HExec(HString(mIsImport ? "QMTImport -f " : "QMTExport -f ") + Q(mFileName));
            return;
        }
        settings->SetBoolProp(showUI, true);
    }
    Set_Properties_Visibility();
    if (mIsImport)
        FillTakeNamesInIOS();

    CreateUniqueWindow();
    BuildHelpCommand();
    BuildMainMenu(mHostWindowName);
    mFormName = BuildFormLayout(mHostWindowName);
    mScrollParentName = BuildFormLayout(mFormName);
    AttachScrollFormLayout(mScrollParentName, mFormName, false);
    mScrollContainerName = BuildScrollContainer(mScrollParentName);
    AttachScrollContainer(mScrollContainerName, mScrollParentName);
    mPropListName = BuildPropList(mFormName);
    AttachTextList(mPropListName, mFormName);
    AttachButton(BuildImportExportButton(mFormName), mFormName, 120, 10);
    AttachButton(BuildCloseButton(mFormName), mFormName, 10, 10);
    AttachSeparator(BuildSeparator(mFormName), mFormName);
    FillPropList(mIsImport ? "Import" : "Export");
    if (mIsImport) {
        FillImportStatistics();
        FillImportUnits();
    } else {
        FillExportStatistics();
        FillExportPointCacheList();
        FillDynamicBakeProp();
        FillExportUnitsSelector();
    }
    Set_Show_UI_Callback();
    HExec("textScrollList -edit -selectIndexedItem 1 " + mPropListName);
    NewPropertySelected();
    BuildCloseScriptJob(mHostWindowName);
    GetLastSizeUsed();
    HExec("showWindow " + Q(mHostWindowName));
}

// ---- Skeleton ---------------------------------------------------------------------------

void HWindow::CreateUniqueWindow()
{
    HExec("commandEcho -state false");
    int exists = 0;
    HGlobal::executeCommand("window -exists " + Q(mHostWindowName), exists, false, false);
    if (exists != 0)
        HExec("deleteUI -window " + Q(mHostWindowName));
    HString name;
    HGlobal::executeCommand("window -menuBar true -title " + Q(mTitle) + mSeparator + Q(mHostWindowName), name, false,
                            false);
    mHostWindowName = name;
}

void HWindow::BuildHelpCommand()
{
    const char* location = std::getenv("HOXA_LOCATION");
    bool present = false;
    VString path;
    if (location != nullptr) {
        path = location;
        path += "/../../docs/qmt/index.html";
        present = FileExist(path.Buffer());
    }
    // The page's path goes into a script inside a script: escaped twice.
    if (present)
        HExec(HString("string $HelpCommand = ") + Q(HString("launch -webPage ") + QmtHoxaHxl::Quote(path.Buffer())));
    else
        HExec(HString("string $HelpCommand = ") +
              Q(HString("confirmDialog -message ") + Q("Help files don't exist, Please install them firstly!")));
}

void HWindow::BuildMainMenu(HString window)
{
    HString menu;
    HGlobal::executeCommand("menu -label " + Q("Edit") + " -tearOff false " + Q(window), menu, false, false);
    HExec("setParent -menu " + menu);
    HGlobal::executeCommand("menuItem -checkBox false -label " + Q("Edit preset") +
                                " -command \"QMTUICallBack -1 editPresetMenu\";",
                            mEditPresetMenuItem, false, false);
    HGlobal::executeCommand("menuItem -label " + Q("Save preset") + " -command \"QMTUICallBack -1 savePresetMenu\";",
                            mSavePresetMenuItem, false, false);
    HExec("menu -label " + Q("Help") + " -helpMenu true");
    HGlobal::executeCommand("menuItem -label " + Q("Web Updates") +
                                " -command \"QMTUICallBack -1 checkForWebUpdatesMenu\";",
                            mWebUpdatesMenuItem, false, false);
    HGlobal::executeCommand("menuItem -label " + Q("Help on QMT") + " -command $HelpCommand", mHelpMenuItem, false,
                            false);
}

HString HWindow::BuildFormLayout(HString parent)
{
    HString name;
    HGlobal::executeCommand("formLayout -numberOfDivisions 100 -parent " + parent, name, false, false);
    return name;
}

HString HWindow::BuildScrollContainer(HString parent)
{
    HString scroll;
    HGlobal::executeCommand("scrollLayout -childResizable true -parent " + Q(parent), scroll, false, false);
    HGlobal::executeCommand("columnLayout -columnAttach " + Q("both") +
                                " 5 -adjustableColumn true -rowSpacing 5 -parent " + scroll,
                            mContentParentName, false, false);
    return scroll;
}

HString HWindow::BuildPropList(HString form)
{
    HGlobal::executeCommand("textScrollList -allowMultiSelection false -visible false -width 200 -parent " + form +
                                " -selectCommand \"QMTUICallBack -1 propertySelected;\"",
                            mPropListName, false, false);
    HGlobal::executeCommand(
        HString("popupMenu -button 3 -postMenuCommand \"QMTUICallBack -1 popupMenu_ShowPopupMenu;\""), mPopupMenuName,
        false, false);
    return mPropListName;
}

HString HWindow::BuildImportExportButton(HString form)
{
    HString name;
    if (mIsImport)
        HGlobal::executeCommand("button -label Import -w 100 -h 25 -parent " + form +
                                    " -command \"QMTUICallBack -1 importButton\";",
                                name, false, false);
    else
        HGlobal::executeCommand("button -label Export -w 100 -h 25 -parent " + form +
                                    " -command \"QMTUICallBack -1 exportButton\";",
                                name, false, false);
    return name;
}

HString HWindow::BuildCloseButton(HString form)
{
    HString name;
    HGlobal::executeCommand("button -label Close -w 100 -h 25 -parent " + form +
                                " -command \"QMTUICallBack -1 closeButton\";",
                            name, false, false);
    return name;
}

HString HWindow::BuildApplytButton(HString form)
{
    HString name;
    HGlobal::executeCommand("button -enable false -label Apply -w 100 -h 25 -parent " + form +
                                " -command \"QMTUICallBack -1 " +
                                (mIsImport ? "importApplyButton" : "exportApplyButton") + "\";",
                            name, false, false);
    return name;
}

HString HWindow::BuildSeparator(HString form)
{
    HString name;
    HGlobal::executeCommand("separator -h 2 -w 1000  -hr true -bgc 0.6 0.6 0.6 -style " + Q("none") + " -parent " +
                                form,
                            name, false, false);
    return name;
}

HString HWindow::BuildFilePathText(HString form)
{
    HString name;
    HGlobal::executeCommand("text -parent " + form + " -font smallBoldLabelFont -label " +
                                Q(HString("File path: ") + mFileName),
                            name, false, false);
    return name;
}

HString HWindow::BuildLabel(HString text, HString parent)
{
    HString name;
    HGlobal::executeCommand("text -label " + Q(text) + " -parent " + parent, name, false, false);
    return name;
}

void HWindow::KillCloseJob()
{
    int exists = 0;
    if (mCloseJob > 0 && HGlobal::executeCommand("scriptJob -exists " + HSint(mCloseJob), exists, false, false) &&
        exists != 0)
        HExec("scriptJob -kill " + HSint(mCloseJob));
    mCloseJob = 0;
}

void HWindow::BuildCloseScriptJob(HString window)
{
    HGlobal::executeCommand("scriptJob -uiDeleted " + window + " \"QMTUICallBack -1 closeButton;\"", mCloseJob, false,
                            false);
}

void HWindow::AddItemToPropList(HString item)
{
    HExec("textScrollList -e -append " + Q(item) + mSeparator + mPropListName);
}

void HWindow::AttachScrollFormLayout(HString inner, HString form, bool besideList)
{
    HExec("formLayout -edit -attachForm " + inner + " top    5   " + " -attachForm " + inner + " right  10  " +
          " -attachForm " + inner + " bottom 55 " + " -attachForm " + inner +
          (besideList ? " left   240 " : " left   10  ") + form);
}

void HWindow::AttachScrollContainer(HString scroll, HString inner)
{
    HExec("formLayout -edit -attachForm " + scroll + " top    0 " + " -attachForm " + scroll + " left   0 " +
          " -attachForm " + scroll + " right  0 " + " -attachForm " + scroll + " bottom 0 " + inner);
}

void HWindow::AttachTextList(HString list, HString form)
{
    HExec("formLayout -edit -attachForm " + list + " top    5   " + " -attachForm " + list + " left   10  " +
          " -attachForm " + list + " bottom 55  " + form);
}

void HWindow::AttachSeparator(HString separator, HString form)
{
    HExec("formLayout -edit -attachForm " + separator + " bottom 45" + " -attachForm " + separator + " left   0 " +
          " -attachForm " + separator + " right  0 " + form);
}

void HWindow::AttachButton(HString button, HString form, int right, int bottom)
{
    HExec("formLayout -edit -attachForm " + button + " right  " + HSint(right) + " -attachForm " + button + " bottom " +
          HSint(bottom) + " " + Q(form));
}

void HWindow::AttachLabel(HString label, HString form, int top, int left, int right, int bottom)
{
    HString text("formLayout -edit");
    const std::pair<const char*, int> edges[] = {
        {" top  ", top}, {" left ", left}, {" right ", right}, {" bottom ", bottom}};
    for (const auto& edge : edges) {
        if (edge.second >= 0)
            text += " -attachForm " + label + edge.first + HSint(edge.second);
    }
    HExec(text + " " + Q(form));
}

void HWindow::GetLastSizeUsed()
{
    int width = kMinWidth;
    int height = kMinHeight;
    VQmtIOSettings* settings = Settings();
    const VString widthPath = OptionPath("|PlugInGrp|PlugInUIWidth");
    const VString heightPath = OptionPath("|PlugInGrp|PlugInUIHeight");
    if (settings != nullptr && settings->GetProperty(widthPath).IsValid() &&
        settings->GetProperty(heightPath).IsValid()) {
        width = settings->GetIntProp(widthPath, kMinWidth);
        height = settings->GetIntProp(heightPath, kMinHeight);
        if (width < kMinWidth)
            width = kMinWidth;
        if (height < kMinHeight)
            height = kMinHeight;
    }
    HExec("window -edit -width " + HSint(width) + mSeparator + mHostWindowName);
    HExec("window -edit -height " + HSint(height) + mSeparator + mHostWindowName);
}

void HWindow::SetLastSizeUsed()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    VQmtProperty widthOption = settings->GetProperty(OptionPath("|PlugInGrp|PlugInUIWidth"));
    VQmtProperty heightOption = settings->GetProperty(OptionPath("|PlugInGrp|PlugInUIHeight"));
    if (!widthOption.IsValid() || !heightOption.IsValid())
        return;
    int width = 0;
    int height = 0;
    // A size the host does not give is not stored.
    if (HGlobal::executeCommand("window -q -width " + Q(mHostWindowName), width, false, false))
        widthOption.Set(&width, eQmtInteger, true);
    if (HGlobal::executeCommand("window -q -height " + Q(mHostWindowName), height, false, false))
        heightOption.Set(&height, eQmtInteger, true);
}

HString HWindow::Q(const HString& text)
{
    return QmtHoxaHxl::Quote(text);
}

HString HWindow::Q(const char* text)
{
    return QmtHoxaHxl::Quote(text != nullptr ? text : "");
}

void HWindow::HExec(const HString& text)
{
    HGlobal::executeCommand(text, false, false);
}

HString HWindow::HSint(int value)
{
    HString text;
    text += value;
    return text;
}

// ---- Callbacks ----------------------------------------------------------------------------

void HWindow::UICallBack(const HArgList& args)
{
    const unsigned int count = args.length();
    if (count < 2)
        return;
    HWidget* widget = HWidget::FromCallbackId(args.asString(0).asChar());
    const HString action = args.asString(1);
    const HString value = count > 2 ? args.asString(2) : HString();
    const std::string word = action.asChar();

    if (word == "closeButton") {
        Close();
    } else if (word == "importButton") {
        Import(true);
    } else if (word == "exportButton") {
        Export(true);
    } else if (word == "importApplyButton") {
        Import(false);
    } else if (word == "exportApplyButton") {
        Export(false);
    } else if (word == "editPresetMenu") {
        EditPreset();
    } else if (word == "savePresetMenu") {
        SavePreset();
    } else if (word == "checkForWebUpdatesMenu") {
        CheckWebUpdates(mIsImport);
    } else if (word == "propertySelected") {
        NewPropertySelected();
    } else if (word == "booleanGroupChkBox") {
        // The check boxes send "true" or "false"; "1" is taken as well.
        CheckBooleanGroup(widget, value == "1" || value == "true");
    } else if (word == "setDirty") {
        SetDirty(widget);
    } else if (word == "presetChanged") {
        PresetChanged(widget);
    } else if (word == "collapsed") {
        Collapsed(widget);
    } else if (word == "expanded") {
        Expanded(widget);
    } else if (word == "popupMenu_ShowPopupMenu") {
        ShowPopupMenuOfPropertiesList();
    } else if (word == "popupMenu_Editlabel") {
        EditLabel();
    } else if (word == "popupMenu_EditMinMax") {
        EditMinMax();
    } else if (word == "popupMenu_Show") {
        ShowProp(true);
    } else if (word == "popupMenu_Hide") {
        ShowProp(false);
    } else if (word == "popupMenu_Enable") {
        EnableProp(true);
    } else if (word == "popupMenu_Disable") {
        EnableProp(false);
    } else if (word == "popupMenu_View_as_expandable_group") {
        ExpandedPanel(false);
    } else if (word == "popupMenu_View_as_expanded_panel") {
        ExpandedPanel(true);
    }
}

void HWindow::CheckWebUpdates(bool import)
{
    QmtHoxaWebUpdate::CheckForWebUpdates(import);
}

void HWindow::ReadPropertiesFromUI()
{
    if (mRootWidget != nullptr)
        mRootWidget->SetPropertyValueRecursive();
}

void HWindow::Import(bool close)
{
    ReadPropertiesFromUI();
    VQmtIOSettings* settings = Settings();
    const int take = settings != nullptr ? settings->GetEnumProp("Import|IncludeGrp|Animation|Take", 0) : 0;
    HExec(HString("QMTImport -f ") + Q(mFileName) + " -t " + static_cast<double>(FileTakeIndex(take)) +
          " -caller QMTImportDialog");
    if (close)
        Close();
}

void HWindow::Export(bool close)
{
    ReadPropertiesFromUI();
    HExec(HString("QMTExport -f ") + Q(mFileName) + " -exportFormat " + Q(mExportFormat) + " -caller QMTExportDialog");
    if (close)
        Close();
}

VString HWindow::UserDefinedPresetFile() const
{
    VString file = PresetFolder(mUserAppDir, mIsImport);
    file += mIsImport ? "\\User defined.qmtimportpreset" : "\\User defined.qmtexportpreset";
    return VQmtCleanPath(file.Buffer());
}

void HWindow::Close()
{
    HWindow* window = oneHWindow;
    // Deleting the host window runs the close job, which lands here again.
    if (window == nullptr || window->mClosing)
        return;
    window->mClosing = true;
    if (window->mImporter != nullptr) {
        // The dialog only reads the held importer, but its file is closed
        // with the dialog; the importer object stays with its owner.
        const_cast<QmtHoxaImport*>(window->mImporter)->CloseProject();
        window->mImporter = nullptr;
    }
    int exists = 0;
    HGlobal::executeCommand("window -exists " + Q(window->mHostWindowName), exists, false, false);
    if (exists != 0) {
        window->ReadPropertiesFromUI();
        window->SetLastSizeUsed();
        // The job that catches a close by the title bar would come back
        // here after the dialog is gone.
        window->KillCloseJob();
        HExec("deleteUI -window " + window->mHostWindowName);
    }
    window->SetBuildNumber();
    window->SetPluginProductFamily(window->mIsImport);
    window->SetPresetUsed();
    // The "User defined" preset remembers the options of the closed window
    // for the next one, whichever way the window was closed.
    VQmtIOSettings* settings = Settings();
    if (settings != nullptr) {
        VString file = window->UserDefinedPresetFile();
        VString branch(window->mIsImport ? "Import" : "Export");
        if (VEnsureDirectoryExistance(file.Buffer()))
            settings->WriteXmlPropToFile(file, branch);
    }
    window->FreePropPaths();
    Free();
}

void HWindow::SetDirty(HWidget* widget)
{
    // Each edit reaches the option tree at once, so a window closed by its
    // title bar keeps the edits as the Close button does.
    if (widget != nullptr)
        widget->SetPropertyValue();
    if (!IsA_PresetChange(widget))
        return;
    VQmtIOSettings* settings = Settings();
    if (settings != nullptr) {
        VString file = UserDefinedPresetFile();
        const VString presetsPath = OptionPath("|PresetsGrp|Presets");
        VQmtProperty presets = settings->GetProperty(presetsPath);
        if (presets.IsValid()) {
            bool added = false;
            if (!settings->IsEnumExist(presets, file)) {
                presets.AddEnumValue(file.Buffer());
                added = true;
            }
            const VString chosen = settings->GetEnumProp(presetsPath, VString(" "));
            if (added || !(chosen == file)) {
                settings->SetEnumProp(presetsPath, file);
                PropInfo* info = InfoOf(presets);
                if (info != nullptr && info->mUIElement != nullptr)
                    static_cast<HWidget*>(info->mUIElement)->ShowValue();
            }
        }
    }
    EvaluateMinMax(widget);
    if (widget != nullptr) {
        PropInfo* info = InfoOf(widget->GetProperty());
        if (info != nullptr && info->mChangeCallback != nullptr)
            reinterpret_cast<void (*)(HWidget*)>(info->mChangeCallback)(widget);
    }
}

void HWindow::EvaluateMinMax(HWidget* widget)
{
    if (widget == nullptr)
        return;
    VQmtProperty property = widget->GetProperty();
    if (!property.IsValid())
        return;
    const VQmtDataType type = property.GetPropertyDataType();
    if (type == DTDouble) {
        double value = widget->GetDoubleValue();
        bool changed = false;
        if (property.HasMinLimit() && property.GetMinLimit() > value) {
            value = property.GetMinLimit();
            changed = true;
        }
        if (property.HasMaxLimit() && value > property.GetMaxLimit()) {
            value = property.GetMaxLimit();
            changed = true;
        }
        if (changed) {
            property.Set(&value, eQmtDouble, true);
            widget->ShowValue();
        }
    } else if (type == DTInteger) {
        int value = widget->GetIntValue();
        bool changed = false;
        if (property.HasMinLimit() && static_cast<int>(property.GetMinLimit()) > value) {
            value = static_cast<int>(property.GetMinLimit());
            changed = true;
        }
        if (property.HasMaxLimit() && value > static_cast<int>(property.GetMaxLimit())) {
            value = static_cast<int>(property.GetMaxLimit());
            changed = true;
        }
        if (changed) {
            property.Set(&value, eQmtInteger, true);
            widget->ShowValue();
        }
    }
}

void HWindow::Collapsed(HWidget* widget)
{
    if (widget != nullptr && widget->GetProperty().IsValid())
        widget->GetProperty().ModifyFlag(QmtPropertyFlags::eUIExpanded, false);
}

void HWindow::Expanded(HWidget* widget)
{
    if (widget != nullptr && widget->GetProperty().IsValid())
        widget->GetProperty().ModifyFlag(QmtPropertyFlags::eUIExpanded, true);
}

void HWindow::CheckBooleanGroup(HWidget* widget, bool on)
{
    if (widget == nullptr)
        return;
    widget->GetProperty().Set(&on, eQmtBool, true);
    widget->EnableChildren(on);
}

void HWindow::Set_Properties_Visibility()
{
    VQmtIOSettings* settings = Settings();
    if (mIsImport && settings != nullptr)
        settings->SetFlag("Import|IncludeGrp|Animation|CurveFilter", QmtPropertyFlags::eUIHidden, true);
    if (mIsImport)
        CheckForColladaImport();
    else
        CheckForColladaExport();
}

VString HWindow::CleanKS(double value)
{
    char text[400];
    std::snprintf(text, sizeof text, "%#0.7f", value);
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '0')
        text[--length] = 0;
    if (length > 0 && text[length - 1] == '.' && length + 1 < sizeof text) {
        text[length] = '0';
        text[length + 1] = 0;
    }
    return VString(text);
}

void HWindow::Set_Show_UI_Callback()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    for (const char* path : {"Import|AdvOptGrp|UI|ShowUIMode", "Export|AdvOptGrp|UI|ShowUIMode"}) {
        PropInfo* info = InfoOf(settings->GetProperty(path));
        if (info != nullptr)
            info->mChangeCallback = reinterpret_cast<void*>(&HWindow::Show_UI_Callback);
    }
}

void HWindow::Show_UI_Callback(HWidget* widget)
{
    if (widget == nullptr || widget->GetChecked())
        return;
    QmtHoxaConfirmDialog dialog;
    dialog.Title("Warning");
    dialog.Message("This action will hide the QMT UI for future operations. Are you sure?");
    dialog.Button(0, "Yes");
    dialog.Button(1, "No");
    if (dialog.Pop() == 1) {
        widget->SetChecked(true);
        widget->SetPropertyValue();
    }
}

bool HWindow::WaitForUserKey()
{
    QmtHoxaConfirmDialog dialog;
    dialog.Title("Warning");
    dialog.Message("The QMT UI is hidden");
    dialog.Button(0, "Show UI");
    dialog.Button(1, "Continue hidden");
    return dialog.Pop() == 0;
}

void HWindow::DestroyPage()
{
    if (mUIInstance != nullptr) {
        mUIBuilder.Destroy(mUIInstance);
        mUIInstance = nullptr;
    }
}

VQmtUIInstance* HWindow::ShowPropertyContent(VQmtProperty& property)
{
    if (mRootWidget == nullptr) {
        mRootWidget = new HWVScroll();
        mRootWidget->SetBucket(mRootWidget);
    }
    DestroyPage();
    mRootWidget->SetChildLayout(mContentParentName);
    mDefinitionBuilder.Build(property);
    VQmtUIDefinition* definition = mDefinitionBuilder.GetUIDefinition();
    mUINode->AdoptView(HWView::Create(mRootWidget, nullptr));
    VQmtObject* object = property.GetQmtObject();
    if (definition != nullptr && object != nullptr)
        mUIInstance = mUIBuilder.Build(*definition, *object, *mUINode);
    return mUIInstance;
}

// ---- Property list --------------------------------------------------------------------------

void HWindow::FreePropPaths()
{
    for (int i = 0; i < mPropPaths.GetCount(); ++i)
        delete[] mPropPaths[i];
    mPropPaths.Clear();
}

HString HWindow::PropListLine(VQmtProperty& property, int depth)
{
    HString line;
    for (int i = 0; i < depth; ++i)
        line += "   ";
    const bool group = property.GetFlag(QmtPropertyFlags::eUIGroup);
    if (group || property.GetFlag(QmtPropertyFlags::eUIBooleanGroup)) {
        line += property.GetLabel().Buffer();
        line.toUpperCase();
    } else {
        if (depth > 0)
            line += "   ";
        line += property.GetLabel().Buffer();
    }
    line += property.GetFlag(QmtPropertyFlags::eUIHidden) ? " (Hid," : " (Vis,";
    line += property.GetFlag(QmtPropertyFlags::eUIDisabled) ? "Dis" : "Ena";
    if (group)
        line += property.GetFlag(QmtPropertyFlags::eUIExpanded) ? ",Exp" : ",Col";
    line += ")";
    return line;
}

void HWindow::FillPropList(const char* branch)
{
    FreePropPaths();
    HExec("textScrollList -edit -removeAll " + mPropListName);
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    VQmtProperty top = settings->GetProperty(branch);
    if (!top.IsValid())
        return;
    AddItemToPropList(PropListLine(top, 0));
    mPropPaths.Add(GetPropFullPath(top));
    FillPropListRecursive(top, 1);
}

void HWindow::FillPropListRecursive(VQmtProperty& parent, int depth)
{
    for (VQmtProperty child(parent.GetPropertyHandle().GetChild()); child.IsValid();
         child = VQmtProperty(child.GetPropertyHandle().GetSibling())) {
        if (child.GetFlag(QmtPropertyFlags::eNotSavable))
            continue;
        AddItemToPropList(PropListLine(child, depth));
        mPropPaths.Add(GetPropFullPath(child));
        FillPropListRecursive(child, depth + 1);
    }
}

char* HWindow::GetPropFullPath(VQmtProperty& property)
{
    std::string path = property.GetName().Buffer();
    for (VQmtProperty up = property.GetParent(); up.IsValid(); up = up.GetParent())
        path = std::string(up.GetName().Buffer()) + "|" + path;
    char* text = new char[path.size() + 1];
    std::memcpy(text, path.c_str(), path.size() + 1);
    return text;
}

VQmtProperty HWindow::GetPropSelected()
{
    HIntArray selected;
    HGlobal::executeCommand("textScrollList -q -selectIndexedItem " + mPropListName, selected, false, false);
    VQmtIOSettings* settings = Settings();
    if (selected.length() < 1 || settings == nullptr)
        return VQmtProperty();
    const int line = selected[0];
    if (line < 1 || line > mPropPaths.GetCount())
        return VQmtProperty();
    return settings->GetProperty(mPropPaths[line - 1]);
}

void HWindow::NewPropertySelected()
{
    HExec("waitCursor -state on");
    VQmtProperty property = GetPropSelected();
    if (property.IsValid()) {
        HExec("deleteUI " + mScrollContainerName);
        mScrollContainerName = BuildScrollContainer(mScrollParentName);
        AttachScrollContainer(mScrollContainerName, mScrollParentName);
        ShowPropertyContent(property);
    }
    HExec("waitCursor -state off");
}

void HWindow::ShowPropertiesList(bool show)
{
    int width = 0;
    HGlobal::executeCommand("window -q -width " + mHostWindowName, width, false, false);
    if (show && width < 700)
        HExec("window -edit -width 700 " + mHostWindowName);
    HExec(HString(show ? "textScrollList -edit -visible true  " : "textScrollList -edit -visible false ") +
          Q(mPropListName));
    AttachScrollFormLayout(mScrollParentName, mFormName, show);
    HExec("textScrollList -edit -width 220 " + mPropListName);
    if (!show) {
        HExec("textScrollList -edit -selectIndexedItem 1 " + mPropListName);
        NewPropertySelected();
    }
}

void HWindow::ShowPopupMenuOfPropertiesList()
{
    VQmtProperty property = GetPropSelected();
    if (!property.IsValid())
        return;
    HExec("popupMenu -e -deleteAllItems " + mPopupMenuName);
    HString subMenu;
    HGlobal::executeCommand("menuItem -label " + Q(HString("< ") + property.GetLabel().Buffer() + " >") +
                                " -subMenu true -parent " + mPopupMenuName,
                            subMenu, false, false);
    auto item = [&subMenu](const char* label, const char* action) {
        HExec("menuItem -label " + Q(label) + " -parent " + subMenu + " -command " +
              Q(HString("QMTUICallBack -1 ") + action + ";"));
    };
    item("Edit label ...", "popupMenu_Editlabel");
    const VQmtDataType type = property.GetPropertyDataType();
    if (type == DTInteger || type == DTFloat || type == DTDouble)
        item("Edit min max ...", "popupMenu_EditMinMax");
    if (property.GetFlag(QmtPropertyFlags::eUIHidden))
        item("Show", "popupMenu_Show");
    else
        item("Hide", "popupMenu_Hide");
    if (property.GetFlag(QmtPropertyFlags::eUIDisabled))
        item("Enable", "popupMenu_Enable");
    else
        item("Disable", "popupMenu_Disable");
    if (property.GetFlag(QmtPropertyFlags::eUIGroup)) {
        if (property.GetFlag(QmtPropertyFlags::eUIPanel))
            item("View as expandable group", "popupMenu_View_as_expandable_group");
        else
            item("View as expanded panel", "popupMenu_View_as_expanded_panel");
    }
}

namespace {

const char kBlanks[] = "            ";

HString PromptText(const char* title, const char* message, const HString& quotedText)
{
    return HString("promptDialog") + kBlanks + "-title " + QmtHoxaHxl::Quote(title) + kBlanks + "-message " +
           QmtHoxaHxl::Quote(message) + kBlanks + "-text " + quotedText + kBlanks + "-button " +
           QmtHoxaHxl::Quote("OK") + " -button " + QmtHoxaHxl::Quote("Cancel") + kBlanks + "-defaultButton " +
           QmtHoxaHxl::Quote("OK") + " -cancelButton " + QmtHoxaHxl::Quote("Cancel") + kBlanks + "-dismissString " +
           QmtHoxaHxl::Quote("Cancel");
}

} // namespace

void HWindow::EditLabel()
{
    VQmtProperty property = GetPropSelected();
    VQmtIOSettings* settings = Settings();
    if (!property.IsValid() || settings == nullptr)
        return;
    HString answer;
    HGlobal::executeCommand(
        PromptText("Property label", "Enter new label:", Q(settings->GetLanguageLabel(property).Buffer())), answer,
        false, false);
    if (!(answer == "OK"))
        return;
    HString text;
    HGlobal::executeCommand("promptDialog -query -text", text, false, false);
    VString label(text.asChar());
    settings->SetLanguageLabel(property, label);
    NewPropertySelected();
}

void HWindow::PromptLimit(VQmtProperty& property, bool minimum)
{
    const bool has = minimum ? property.HasMinLimit() : property.HasMaxLimit();
    const HString current =
        has ? Q(CleanKS(minimum ? property.GetMinLimit() : property.GetMaxLimit()).Buffer()) : HString("\"\"");
    HString answer;
    HGlobal::executeCommand(PromptText(minimum ? "Property minimum" : "Property maximum",
                                       minimum ? "Enter new minimum:" : "Enter new maximum:", current),
                            answer, false, false);
    if (!(answer == "OK"))
        return;
    HString text;
    HGlobal::executeCommand("promptDialog -query -text", text, false, false);
    const double limit = std::atof(text.asChar());
    if (minimum)
        property.SetMinLimit(limit);
    else
        property.SetMaxLimit(limit);
}

void HWindow::EditMinMax()
{
    VQmtProperty property = GetPropSelected();
    if (!property.IsValid())
        return;
    PromptLimit(property, true);
    PromptLimit(property, false);
    NewPropertySelected();
}

void HWindow::EditSelectedFlag(QmtPropertyFlags::eQmtPropertyFlags flag, bool on)
{
    VQmtProperty property = GetPropSelected();
    if (!property.IsValid())
        return;
    property.ModifyFlag(flag, on);
    NewPropertySelected();
}

void HWindow::ShowProp(bool show)
{
    EditSelectedFlag(QmtPropertyFlags::eUIHidden, !show);
}

void HWindow::EnableProp(bool enable)
{
    EditSelectedFlag(QmtPropertyFlags::eUIDisabled, !enable);
}

void HWindow::CollapseProp(bool collapse)
{
    EditSelectedFlag(QmtPropertyFlags::eUIExpanded, !collapse);
}

void HWindow::ExpandedPanel(bool panel)
{
    EditSelectedFlag(QmtPropertyFlags::eUIPanel, panel);
}

// ---- Presets ------------------------------------------------------------------------------

namespace {

const char* PresetExtension(bool isImport)
{
    return isImport ? "qmtimportpreset" : "qmtexportpreset";
}

VString JoinPath(const VString& folder, const char* name)
{
    VString path(folder);
    path += "\\";
    path += name;
    return VQmtCleanPath(path.Buffer());
}

// Appends the preset files of a folder in the order the folder gives them.
void ListPresetFolder(const VString& folder, bool isImport, VStringList& list)
{
    VDir dir;
    if (!dir.Open(folder.Buffer()))
        return;
    do {
        const char* name = dir.Name();
        if (name == nullptr || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (!TestFileExtension(name, PresetExtension(isImport)))
            continue;
        const VString path = JoinPath(folder, name);
        if (FileExist(path.Buffer()))
            list.InsertAt(list.GetCount(), path.Buffer(), 0);
    } while (dir.Next());
    dir.Close();
}

bool MakeFolder(const VString& path)
{
    VDir dir;
    const bool made = dir.Create(path.Buffer());
    dir.Close();
    return made;
}

} // namespace

VString HWindow::PresetFolder(const VString& base, bool isImport)
{
    VString folder(base);
    folder += "\\qmtpresets\\2009.1";
    folder += isImport ? "\\import" : "\\export";
    return VQmtCleanPath(folder.Buffer());
}

bool HWindow::IsValidPresetName(const char* name)
{
    if (name == nullptr || *name == 0)
        return false;
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

void HWindow::GetFactoryPresetpath(VStringList& list, bool isImport)
{
    if (!VDirectoryExist(mMasterDir.Buffer()))
        return;
    const VString folder = PresetFolder(mMasterDir, isImport);
    if (VDirectoryExist(folder.Buffer()))
        ListPresetFolder(folder, isImport, list);
}

void HWindow::GetUserPresetpath(VStringList& list, bool isImport)
{
    VString presets(mUserAppDir);
    presets += "\\qmtpresets";
    presets = VQmtCleanPath(presets.Buffer());
    VString version(presets);
    version += "\\2009.1";
    version = VQmtCleanPath(version.Buffer());
    if (!VDirectoryExist(mUserAppDir.Buffer())) {
        if (MakeFolder(mUserAppDir) && MakeFolder(presets) && MakeFolder(version)) {
            MakeFolder(PresetFolder(mUserAppDir, true));
            MakeFolder(PresetFolder(mUserAppDir, false));
        }
        return;
    }
    if (!MakeFolder(presets) || !MakeFolder(version))
        return;
    const VString folder = PresetFolder(mUserAppDir, isImport);
    if (VDirectoryExist(folder.Buffer()))
        ListPresetFolder(folder, isImport, list);
    else
        MakeFolder(folder);
}

void HWindow::GetPresetPaths(VStringList& list, bool isImport)
{
    GetFactoryPresetpath(list, isImport);
    GetUserPresetpath(list, isImport);
}

int HWindow::GetIndexOfFilename(VStringList& list, VString fileName)
{
    std::string wanted = fileName.Buffer();
    for (char& c : wanted)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string name = ExtractFileName(list.GetStringAt(i), true).Buffer();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == wanted)
            return i;
    }
    return -1;
}

void HWindow::FillPresetsProp()
{
    VStringList list;
    GetFactoryPresetpath(list, mIsImport);
    GetUserPresetpath(list, mIsImport);
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    const VString path = OptionPath("|PresetsGrp|Presets");
    settings->EmptyEnumProp(path);
    VQmtProperty presets = settings->GetProperty(path);
    if (!presets.IsValid())
        return;
    for (int i = 0; i < list.GetCount(); ++i)
        presets.AddEnumValue(list.GetStringAt(i));
}

void HWindow::LoadLastPresetUsed()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    const VString presetsPath = OptionPath("|PresetsGrp|Presets");
    VString userDefined = UserDefinedPresetFile();
    if (FileExist(userDefined.Buffer())) {
        if (!settings->ReadXMLFile(userDefined))
            return;
        VQmtProperty qmtGroup = settings->GetProperty("Export|AdvOptGrp|Qmt");
        if (!mIsImport && qmtGroup.IsValid())
            mShowQmtGroup = !qmtGroup.GetFlag(QmtPropertyFlags::eUIHidden);
        VString used = GetPresetUsed();
        const bool usable = used == userDefined || (FileExist(used.Buffer()) && settings->ReadXMLFile(used));
        if (usable && settings->GetEnumIndex(presetsPath, used) != -1)
            settings->SetEnumProp(presetsPath, used);
        return;
    }
    VString factory =
        JoinPath(PresetFolder(mMasterDir, mIsImport),
                 mIsImport ? "Corvanta Studio Division.qmtimportpreset" : "Corvanta Studio Division.qmtexportpreset");
    if (settings->ReadXMLFile(factory) && settings->GetEnumIndex(presetsPath, factory) != -1)
        settings->SetEnumProp(presetsPath, factory);
}

void HWindow::LoadPreset(VString path)
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    settings->ReadXMLFile(path);
    mShowQmtGroup = true;
    VQmtProperty qmtGroup = settings->GetProperty("Export|AdvOptGrp|Qmt");
    if (qmtGroup.IsValid())
        mShowQmtGroup = !qmtGroup.GetFlag(QmtPropertyFlags::eUIHidden);
    FillPropList(mIsImport ? "Import" : "Export");
    Set_Properties_Visibility();
    if (mIsImport) {
        FillImportStatistics();
        FillImportUnits();
    } else {
        FillExportStatistics();
        FillExportUnitsSelector();
    }
    settings->SetEnumProp(OptionPath("|PresetsGrp|Presets"), path);
    if (mIsImport)
        FillTakeNamesInIOS();
    else
        FillExportPointCacheList();
    HExec("textScrollList -edit -selectIndexedItem 1 " + mPropListName);
    NewPropertySelected();
}

void HWindow::PresetChanged(HWidget* chooser)
{
    VQmtIOSettings* settings = Settings();
    if (chooser == nullptr || settings == nullptr)
        return;
    const int selected = chooser->GetSelectedIndex();
    VQmtProperty presets = settings->GetProperty(OptionPath("|PresetsGrp|Presets"));
    if (selected <= 0 || !presets.IsValid() || selected > presets.GetEnumCount())
        return;
    const char* value = presets.GetEnumValue(selected - 1);
    const VString path = VQmtCleanPath(value != nullptr ? value : "");
    settings->SetEnumProp(OptionPath("|PresetsGrp|Presets"), path);
    SetPresetUsed();
    LoadPreset(path);
}

void HWindow::SavePreset()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    const char blanks[] = "            ";
    for (;;) {
        HString answer;
        HGlobal::executeCommand(HString("promptDialog") + blanks + "-title " + Q("Saving new preset") + blanks +
                                    "-message " + Q("Enter new preset name:") + blanks + "-button " + Q("OK") +
                                    " -button " + Q("Cancel") + blanks + "-defaultButton " + Q("OK") +
                                    " -cancelButton " + Q("Cancel") + blanks + "-dismissString " + Q("Cancel"),
                                answer, false, false);
        if (!(answer == "OK"))
            return;
        HString name;
        HGlobal::executeCommand("promptDialog -query -text", name, false, false);
        if (name.length() == 0)
            return;
        if (!IsValidPresetName(name.asChar())) {
            QmtHoxaConfirmDialog refusal;
            refusal.Title("Warning");
            refusal.Message("A preset name cannot hold a folder: leave out \"/\", \"\\\" and \"..\".");
            refusal.Button(0, "OK");
            refusal.Pop();
            return;
        }
        VString fileName(name.asChar());
        fileName += ".";
        fileName += PresetExtension(mIsImport);
        VString path = JoinPath(PresetFolder(mUserAppDir, mIsImport), fileName.Buffer());
        if (FileExist(path.Buffer())) {
            QmtHoxaConfirmDialog question;
            question.Title("Warning");
            question.Message("A preset file with this name already exist. Overwrite?");
            question.Button(0, "Yes");
            question.Button(1, "No");
            if (question.Pop() == 1)
                continue;
        }
        ReadPropertiesFromUI();
        VQmtProperty qmtGroup = settings->GetProperty("Export|AdvOptGrp|Qmt");
        if (!mIsImport && qmtGroup.IsValid())
            mShowQmtGroup = !qmtGroup.GetFlag(QmtPropertyFlags::eUIHidden);
        SetPluginProductFamily(mIsImport);
        VString branch(mIsImport ? "Import" : "Export");
        if (VEnsureDirectoryExistance(path.Buffer()))
            settings->WriteXmlPropToFile(path, branch);
        FillPresetsProp();
        settings->SetEnumProp(OptionPath("|PresetsGrp|Presets"), path);
        PropInfo* info = InfoOf(settings->GetProperty(OptionPath("|PresetsGrp|Presets")));
        if (info != nullptr && info->mUIElement != nullptr)
            static_cast<HWidget*>(info->mUIElement)->ShowValue();
        return;
    }
}

VString HWindow::GetPresetUsed()
{
    VQmtIOSettings* settings = Settings();
    VQmtProperty option =
        settings != nullptr ? settings->GetProperty(OptionPath("|PlugInGrp|PresetSelected")) : VQmtProperty();
    VString value;
    if (!option.IsValid() || !option.Get(&value, eQmtString))
        return VString("");
    return value;
}

void HWindow::SetPresetUsed()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    VQmtProperty option = settings->GetProperty(OptionPath("|PlugInGrp|PresetSelected"));
    if (!option.IsValid())
        return;
    VString chosen = settings->GetEnumProp(OptionPath("|PresetsGrp|Presets"), VString(""));
    option.Set(&chosen, eQmtString, true);
}

bool HWindow::IsA_PresetChange(HWidget* widget)
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return true;
    PropInfo* info = InfoOf(settings->GetProperty(OptionPath("|AdvOptGrp|UnitsGrp|UnitsSelector")));
    if (info == nullptr || widget == nullptr || info->mUIElement != widget || info->mChangeCallback == nullptr)
        return true;
    reinterpret_cast<void (*)(HWidget*)>(info->mChangeCallback)(widget);
    return false;
}

void HWindow::EditPreset()
{
    mEditPresetMode = !mEditPresetMode;
    ShowPropertiesList(mEditPresetMode);
    if (mEditPresetMode) {
        QmtHoxaConfirmDialog dialog;
        dialog.Title("Edit preset mode");
        dialog.Message("Right click on selected item to edit a property");
        dialog.Button(0, "OK");
        dialog.Pop();
    }
}

void HWindow::SetBuildNumber()
{
    VQmtIOSettings* settings = Settings();
    if (settings != nullptr)
        settings->SetStringProp(OptionPath("|PlugInGrp|BuildNumber"), VString("20080516"));
}

// ---- Statistics, units and scale ------------------------------------------------------------

namespace {

const char* const kUnitTexts[9] = {"mm", "cm", "dm", "m", "km", "in", "ft", "yd", "mi"};
const char kSep[] = "\\n";

HString QueryString(const HString& text, bool* ok = nullptr)
{
    HString answer;
    const HStatus status = HGlobal::executeCommand(text, answer, false, false);
    if (ok != nullptr)
        *ok = static_cast<bool>(status);
    return answer;
}

int HostUnitIndex(const HString& unit)
{
    for (int i = 0; i < 9; ++i) {
        if (unit == kUnitTexts[i])
            return i;
    }
    return -1;
}

VString ScaleFactorText(double factor)
{
    VString text("Scale Factor: ");
    text += HWindow::CleanKS(factor);
    return text;
}

void ShowOptionWidget(VQmtIOSettings& settings, const char* path)
{
    PropInfo* info = InfoOf(settings.GetProperty(path));
    if (info != nullptr && info->mUIElement != nullptr)
        static_cast<HWidget*>(info->mUIElement)->ShowValue();
}

void SetStringIfExists(VQmtIOSettings& settings, const char* path, const VString& text)
{
    VQmtProperty option = settings.GetProperty(path);
    VString value(text);
    if (option.IsValid())
        option.Set(&value, eQmtString, true);
}

VString Decimal(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return VString(text);
}

// The file's name, folder, version, creator, creation time, axis and unit.
VString FileStatisticsLines(VQmtImporter& importer)
{
    const VString path = importer.GetFileName();
    VString text("File Name: ");
    text += ExtractFileName(path.Buffer(), true);
    text += kSep;
    text += "File Directory: ";
    text += ExtractDirectoryFromFilePath(path.Buffer());
    text += kSep;
    int major = 0;
    int minor = 0;
    int revision = 0;
    importer.GetFileVersion(major, minor, revision);
    text += "File Version: " + Decimal(major) + "." + Decimal(minor) + "." + Decimal(revision);
    text += kSep;
    if (const VQmtFileHeaderInfo* header = importer.GetFileHeaderInfo()) {
        if (!header->mCreator.IsEmpty()) {
            text += "File Creator: ";
            text += header->mCreator;
            text += kSep;
        }
        const kLocalTime& time = header->mCreationTimeStamp;
        if (time.mYear > 0) {
            text += "File Creation Time: " + Decimal(time.mYear) + "/" + Decimal(time.mMonth) + "/" +
                    Decimal(time.mDay) + "  " + Decimal(time.mHour) + ":" + Decimal(time.mMinute) + ":" +
                    Decimal(time.mSecond);
            text += kSep;
        }
    }
    VQmtAxisSystem axes(VQmtAxisSystem::HoxaYUp);
    VQmtSystemUnit unit(VQmtSystemUnit::cm);
    if (importer.GetAxisInfo(&axes, &unit)) {
        int sign = 1;
        switch (axes.GetUpVector(sign)) {
        case VQmtAxisSystem::XAxis:
            text += "File Axis Direction: X-up";
            text += kSep;
            break;
        case VQmtAxisSystem::YAxis:
            text += "File Axis Direction: Y-up";
            text += kSep;
            break;
        case VQmtAxisSystem::ZAxis:
            text += "File Axis Direction: Z-up";
            text += kSep;
            break;
        }
    }
    text += "File Units: ";
    text += unit.GetScaleFactorAsString_Plurial();
    text += kSep;
    return text;
}

// The counts of what the file holds, each kind under its label; kinds the
// window does not name are left out.
VString FileContentLines(const VQmtStatistics& statistics)
{
    static const std::pair<const char*, const char*> kLabels[] = {{"ControlSetPlug", "Character Definitions"},
                                                                  {"Model", "Elements"},
                                                                  {"Cache", "Caches"},
                                                                  {"Constraint", "Constraints"},
                                                                  {"Material", "Materials"},
                                                                  {"Texture", "Textures"}};
    VString text(kSep);
    text += "----";
    text += kSep;
    text += "File content:";
    text += kSep;
    for (int i = 0; i < statistics.GetNbItems(); ++i) {
        VString name;
        int count = 0;
        if (!statistics.GetItemPair(i, name, count))
            continue;
        for (const auto& label : kLabels) {
            if (std::strstr(name.Buffer(), label.first) != nullptr) {
                text += label.second;
                text += ": " + Decimal(count);
                text += kSep;
                break;
            }
        }
    }
    return text;
}

} // namespace

const char* HWindow::UnitName(const char* hostUnit)
{
    static const std::pair<const char*, const char*> kLadder[] = {
        {"mm", "Millimeters"}, {"cm", "Centimeters"}, {"m", "Meters"}, {"km", "Kilometers"}, {"in", "Inches"},
        {"ft", "Feet"},        {"yd", "Yards"},       {"mi", "Miles"}, {"dm", "Decimeters"}};
    for (const auto& step : kLadder) {
        if (hostUnit != nullptr && std::strcmp(hostUnit, step.first) == 0)
            return step.second;
    }
    return "Custom Unit";
}

void HWindow::FillImportStatistics()
{
    // An import window without an open file shows the host's side only.
    VString text;
    if (VQmtImporter* importer = LibraryImporter())
        text += FileStatisticsLines(*importer);
    text += "----";
    text += kSep;
    const HString axis = QueryString("upAxis -q -axis");
    text += "System Axis Direction: ";
    text += axis == "x" ? "X-up" : axis == "y" ? "Y-up" : axis == "z" ? "Z-up" : "";
    text += kSep;
    text += "System Units: ";
    text += UnitName(QueryString("currentUnit -q -linear").asChar());
    text += kSep;
    VQmtStatistics statistics;
    if (VQmtImporter* importer = LibraryImporter(); importer != nullptr && importer->GetStatistics(&statistics))
        text += FileContentLines(statistics);
    if (VQmtIOSettings* settings = Settings())
        SetStringIfExists(*settings, "Import|StatisticsGrp|Statistics", text);
}

void HWindow::FillExportStatistics()
{
    VString text("File Name: ");
    text += ExtractFileName(mFileName.asChar(), true);
    text += kSep;
    text += "File Directory: ";
    text += ExtractDirectoryFromFilePath(mFileName.asChar());
    text += kSep;
    text += "----";
    text += kSep;
    text += "System Units: ";
    text += UnitName(QueryString("currentUnit -q -linear").asChar());
    if (VQmtIOSettings* settings = Settings())
        SetStringIfExists(*settings, "Export|StatisticsGrp|Statistics", text);
}

double HWindow::GetHoxaUnit()
{
    bool ok = false;
    const HString unit = QueryString("currentUnit -q -linear", &ok);
    const int index = ok ? HostUnitIndex(unit) : -1;
    return index >= 0 ? VQmtSystemUnit::sPredefinedUnits[index].GetScaleFactor() : 1.0;
}

double HWindow::GetScaleFactor(int index)
{
    return index >= 0 && index < 9 ? VQmtSystemUnit::sPredefinedUnits[index].GetScaleFactor() : 1.0;
}

void HWindow::FillImportUnits()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    int index = HostUnitIndex(QueryString("currentUnit -q -linear"));
    if (index < 0)
        index = 0;
    settings->SetDoubleProp("Import|AdvOptGrp|UnitsGrp|UnitsScale", GetScaleFactor(index));
    settings->SetEnumProp("Import|AdvOptGrp|UnitsGrp|UnitsSelector", index);
    PropInfo* info = InfoOf(settings->GetProperty("Import|AdvOptGrp|UnitsGrp|UnitsSelector"));
    if (info != nullptr)
        info->mChangeCallback = reinterpret_cast<void*>(&HWindow::ScalingUnitChanged);
    ShowImportOverAllScaleFactor();
}

void HWindow::ScalingUnitChanged(HWidget* widget)
{
    VQmtIOSettings* settings = Settings();
    if (widget == nullptr || settings == nullptr)
        return;
    const int index =
        settings->GetEnumIndex("Import|AdvOptGrp|UnitsGrp|UnitsSelector", VString(widget->GetStringValue().asChar()));
    if (index >= 0)
        settings->SetEnumProp("Import|AdvOptGrp|UnitsGrp|UnitsSelector", index);
    settings->SetDoubleProp("Import|AdvOptGrp|UnitsGrp|UnitsScale", GetScaleFactor(index));
    if (oneHWindow != nullptr)
        oneHWindow->ShowImportOverAllScaleFactor();
}

void HWindow::ShowImportOverAllScaleFactor()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    VString text("Scale Factor: ");
    VQmtAxisSystem axes(VQmtAxisSystem::HoxaYUp);
    VQmtSystemUnit fileUnit(VQmtSystemUnit::cm);
    VQmtImporter* importer = LibraryImporter();
    if (importer != nullptr && importer->GetAxisInfo(&axes, &fileUnit)) {
        const int index = settings->GetEnumProp("Import|AdvOptGrp|UnitsGrp|UnitsSelector", 0);
        const VQmtSystemUnit chosen(GetScaleFactor(index), 1.0);
        text = ScaleFactorText(1.0 / fileUnit.GetConversionFactorFrom(chosen));
    }
    SetStringIfExists(*settings, "Import|AdvOptGrp|UnitsGrp|TotalUnitsScale", text);
    ShowOptionWidget(*settings, "Import|AdvOptGrp|UnitsGrp|TotalUnitsScale");
}

void HWindow::FillExportUnitsSelector()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    const char* path = "Export|AdvOptGrp|UnitsGrp|UnitsSelector";
    settings->EmptyEnumProp(path);
    VQmtProperty selector = settings->GetProperty(path);
    if (!selector.IsValid())
        return;
    selector.SetLabel(VString("Scene units converted to:"));
    const VQmtSystemUnit host(GetHoxaUnit(), 1.0);
    int index = 1;
    for (int i = 0; i < 9; ++i) {
        selector.AddEnumValue(VQmtSystemUnit::sPredefinedUnits[i].GetScaleFactorAsString_Plurial().Buffer());
        if (VQmtSystemUnit::sPredefinedUnits[i] == host)
            index = i;
    }
    settings->SetEnumProp(path, index);
    Set_Export_Unit_Scale(index);
    PropInfo* info = InfoOf(selector);
    if (info != nullptr)
        info->mChangeCallback = reinterpret_cast<void*>(&HWindow::Set_Export_Unit_Scale_CB);
}

void HWindow::Set_Export_Unit_Scale(int index)
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    if (index >= 0 && index < 9)
        settings->SetEnumProp("Export|AdvOptGrp|UnitsGrp|UnitsSelector", index);
    settings->SetDoubleProp("Export|AdvOptGrp|UnitsGrp|UnitsScale", GetScaleFactor(index));
    // This window, also while it is being built and not yet the open one.
    ShowExportOverAllScaleFactor();
}

void HWindow::Set_Export_Unit_Scale_CB(HWidget* widget)
{
    VQmtIOSettings* settings = Settings();
    if (widget == nullptr || settings == nullptr || oneHWindow == nullptr)
        return;
    oneHWindow->Set_Export_Unit_Scale(
        settings->GetEnumIndex("Export|AdvOptGrp|UnitsGrp|UnitsSelector", VString(widget->GetStringValue().asChar())));
}

void HWindow::ShowExportOverAllScaleFactor()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    const int index = settings->GetEnumProp("Export|AdvOptGrp|UnitsGrp|UnitsSelector", 0);
    SetStringIfExists(*settings, "Export|AdvOptGrp|UnitsGrp|TotalUnitsScale",
                      ScaleFactorText(GetHoxaUnit() / GetScaleFactor(index)));
    ShowOptionWidget(*settings, "Export|AdvOptGrp|UnitsGrp|TotalUnitsScale");
}

void HWindow::CheckForColladaImport()
{
    if (VQmtIOSettings* settings = Settings())
        settings->SetFlag("Import|AdvOptGrp|Dxf", QmtPropertyFlags::eUIHidden, true);
}

void HWindow::CheckForColladaExport()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    for (const char* group : {"Export|AdvOptGrp|Collada", "Export|AdvOptGrp|Qmt", "Export|AdvOptGrp|Dxf"})
        settings->SetFlag(group, QmtPropertyFlags::eUIHidden, true);
    std::string extension = ExtractFileExtension(mFileName.asChar()).Buffer();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "dae") {
        settings->SetFlag("Export|AdvOptGrp|Collada", QmtPropertyFlags::eUIHidden, false);
        settings->SetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", QmtHoxaUtility::TimeUnitRatio());
    } else if (extension != "dxf" && mShowQmtGroup) {
        settings->SetFlag("Export|AdvOptGrp|Qmt", QmtPropertyFlags::eUIHidden, false);
    }
}

void HWindow::FillTakeNamesInIOS()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    const char* path = "Import|IncludeGrp|Animation|Take";
    settings->EmptyEnumProp(path);
    VQmtProperty takes = settings->GetProperty(path);
    if (!takes.IsValid())
        return;
    takes.AddEnumValue("No Animation");
    mTakeFileIndices.clear();
    VQmtImporter* importer = LibraryImporter();
    if (importer == nullptr)
        return;
    // Unnamed takes are not listed; each listed one keeps its file index.
    const int count = importer->GetTakeCount();
    for (int i = 0; i < count; ++i) {
        const VQmtTakeInfo* info = importer->GetTakeInfo(i);
        if (info == nullptr || info->mName.IsEmpty())
            continue;
        takes.AddEnumValue(info->mName.Buffer());
        mTakeFileIndices.push_back(i);
    }
    settings->SetEnumProp(path, static_cast<int>(mTakeFileIndices.size()));
}

VQmtImporter* HWindow::LibraryImporter() const
{
    return mImporter != nullptr ? mImporter->GetImporter() : nullptr;
}

int HWindow::FileTakeIndex(int optionIndex) const
{
    if (optionIndex < 1 || optionIndex > static_cast<int>(mTakeFileIndices.size()))
        return -1;
    return mTakeFileIndices[static_cast<size_t>(optionIndex - 1)];
}

void HWindow::FillExportPointCacheList()
{
    if (VQmtIOSettings* settings = Settings())
        CommandExportQuickSelectSetAsCache::FillSetList(*settings);
}

void HWindow::FillDynamicBakeProp()
{
    VQmtIOSettings* settings = Settings();
    if (settings == nullptr)
        return;
    settings->SetDoubleProp("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate",
                            QmtHoxaUtility::TimeUnitRatio());
    const char* bake = "Export|IncludeGrp|Animation|BakeComplexAnimation|";
    auto path = [bake](const char* name) { return std::string(bake) + name; };
    if (!settings->GetBoolProp(path("BakeFrameStartNoReset").c_str(), false))
        settings->SetIntProp(path("BakeFrameStart").c_str(),
                             static_cast<int>(HAnimControl::animationStartTime().value()));
    if (!settings->GetBoolProp(path("BakeFrameEndNoReset").c_str(), false))
        settings->SetIntProp(path("BakeFrameEnd").c_str(), static_cast<int>(HAnimControl::animationEndTime().value()));
    if (!settings->GetBoolProp(path("BakeFrameStepNoReset").c_str(), false))
        settings->SetIntProp(path("BakeFrameStep").c_str(), 1);
}

void HWindow::SetPluginProductFamily(bool isImport)
{
    if (VQmtIOSettings* settings = Settings())
        settings->SetStringProp(isImport ? "Import|PlugInGrp|PluginProductFamily"
                                         : "Export|PlugInGrp|PluginProductFamily",
                                VString("Hoxa"));
}
