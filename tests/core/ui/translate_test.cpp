/*
 * Checks that forms and frames take their captions, column titles and fonts from the language file
 * chosen through LanguageName, read from the test data folder. LanguageScope sets that folder and
 * language for one test and clears them afterwards. FrmTest and FmeTest are built like designed
 * windows, with object names as keys, so each expectation shows how a key, a placeholder caption
 * or the keep-design tag changes the result. The closing tests count freed list objects, and the
 * rendering test grabs the form offscreen to prove the Chinese glyphs are drawn.
 */
#include "core/base/globals.h"
#include "core/ui/bform.h"
#include "core/ui/bframe.h"
#include "core/ui/translate.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"

#include <QAction>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QString DataDir()
{
    // If the variable is unset, the path is "/tests/data/ui/" from the root, and no language file
    // is found.
    return qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/tests/data/ui/";
}

// Points the station folder at the test data and sets the language.
struct LanguageScope
{
    explicit LanguageScope(const QString& language)
    {
        // Globals are reset before the folder and language are set, so no earlier test leaks its
        // state in.
        InitGlobals();
        qputenv("HALVEX_HOME", DataDir().toUtf8());
        // LanguageName chooses which file under the language folder is read; an empty name means
        // no translation.
        LanguageName = language;
    }
    // Undoes both settings so that later tests run with no language and no station folder.
    ~LanguageScope()
    {
        qunsetenv("HALVEX_HOME");
        LanguageName.clear();
    }
};

// A frame with a label, a list view and a nested label of its own.
class FmeTest : public TbFrame
{
public:
    explicit FmeTest(QWidget* owner) : TbFrame(owner)
    {
        // The object names are the keys looked up in the language file; the frame's own name
        // selects its section.
        setObjectName("FmeTest");
        Value = new QLabel("数值", this);
        Value->setObjectName("lblValue");
        Plain = new QLabel("不翻译", this);
        Plain->setObjectName("lblPlain");
        Modules = new TUListview(this);
        Modules->setObjectName("lvModules");
        Modules->SetColumns({"模块", "状态"});
        Inner = new QLabel("内部", this);
        Inner->setObjectName("lblInner");
    }
    QLabel* Value;
    QLabel* Plain;
    QLabel* Inner;
    TUListview* Modules;
};

class FrmTest : public TbForm
{
public:
    explicit FrmTest(QWidget* parent = nullptr) : TbForm(parent)
    {
        setObjectName("FrmTest");
        setWindowTitle("测试窗口");
        auto* layout = new QVBoxLayout(this);
        auto add = [&](auto* w, const char* name) {
            w->setObjectName(name);
            layout->addWidget(w);
            return w;
        };
        Name = add(new QLabel("名称"), "lblName");
        Keep = add(new QLabel("保持"), "lblKeep");
        // The keep-design tag leaves this label's caption and font as designed.
        SetTag(Keep, KeepDesignTag);
        QFont designFont("DejaVu Serif");
        designFont.setPointSize(14);
        Keep->setFont(designFont);
        Ok = add(new TUBitBtn("确定"), "btnOk");
        Box = add(new TUGroupBox("分组"), "grpBox");
        Log = add(new TUListview, "lvLog");
        Log->SetColumns({"时间", "内容"});
        KeepList = add(new TUListview, "lvKeep");
        KeepList->SetColumns({"时间"});
        SetTag(KeepList, KeepDesignTag);
        Grid = add(new TUDBGrid, "dbgList");
        Grid->SetColumns({"设备", "地址"});
        Combo = add(new TUComboBox, "cbxArea");
        Save = new QAction("保存", this);
        Save->setObjectName("actSave");
        Tabs = add(new QTabWidget, "tabs");
        auto* page = new QWidget;
        page->setObjectName("tabMain");
        Tabs->addTab(page, "主页");
        // Built without a parent; adding it to the layout places it in the form, yet it is
        // translated from its own section.
        Frame = add(new FmeTest(nullptr), "FmeTest");
    }
    QLabel* Name;
    QLabel* Keep;
    TUBitBtn* Ok;
    TUGroupBox* Box;
    TUListview* Log;
    TUListview* KeepList;
    TUDBGrid* Grid;
    TUComboBox* Combo;
    QAction* Save;
    QTabWidget* Tabs;
    FmeTest* Frame;
};

TEST(TranslateForm, KeysPlaceholdersAndTag99)
{
    LanguageScope scope("english");
    FrmTest form;
    // FormCreate performs the translation.
    form.FormCreate();

    EXPECT_EQ(form.windowTitle(), "Test form");
    EXPECT_EQ(form.Name->text(), "Name");
    EXPECT_EQ(form.Keep->text(), "保持");                  // tag 99 keeps its caption
    EXPECT_EQ(form.Keep->font().family(), "DejaVu Serif"); // ... and its design font
    EXPECT_EQ(form.Keep->font().pointSize(), 14);
    // A caption made only of a placeholder leaves the design text in place.
    EXPECT_EQ(form.Ok->text(), "确定"); // " h " is the placeholder
    EXPECT_EQ(form.Box->title(), "Group");
    EXPECT_EQ(form.Log->ColumnCaption(0), "Time");
    EXPECT_EQ(form.Log->ColumnCaption(1), "内容");      // "c" keeps it
    // The tag keeps only the control's own caption and font; its column titles are still
    // translated.
    EXPECT_EQ(form.KeepList->ColumnCaption(0), "When"); // columns of a tag-99 list still translate
    EXPECT_EQ(form.KeepList->font().family(), "DejaVu Sans"); // and so does its font
    EXPECT_EQ(form.Grid->ColumnTitle(0), "Device");
    EXPECT_EQ(form.Grid->ColumnTitle(1), "地址"); // " g"
    EXPECT_EQ(form.Save->text(), "&Save");
    EXPECT_EQ(form.Tabs->tabText(0), "Main page");
    // The nested frame belongs to its own section, not the form's.
    EXPECT_EQ(form.Frame->Inner->text(), "内部");

    EXPECT_EQ(form.font().family(), "DejaVu Sans");
    EXPECT_EQ(form.font().pointSize(), 9);
    EXPECT_EQ(form.Name->font().family(), "DejaVu Sans");
    EXPECT_EQ(form.Log->font().family(), "DejaVu Sans");
}

TEST(TranslateForm, FormCaptionPlaceholderIsTrimmedOnly)
{
    struct Case
    {
        // Each case is the text of a language file and the window title expected after
        // translation.
        const char* file;
        const char* caption;
    } cases[] = {
        {"[FrmTest]\ncaption=a\n", "测试窗口"},
        {"[FrmTest]\ncaption= a \n", "测试窗口"},
        {"[FrmTest]\ncaption=ab\n", "ab"},
        {"[frmtest]\nCAPTION=Case\n", "Case"}, // sections and keys without case
        {"", "测试窗口"},
    };
    // A plain QWidget is used, so only TranslateForm and the parsed file decide the title.
    for (const auto& c : cases) {
        IniFile lng;
        lng.Parse(QString::fromUtf8(c.file));
        QWidget form;
        form.setObjectName("FrmTest");
        form.setWindowTitle("测试窗口");
        TranslateForm(form, lng);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.caption)) << c.file;
    }
}

TEST(TranslateForm, NoLanguageKeepsDesignAndUsesSimsun)
{
    // The empty language name points at a file that does not exist, so every design text stays and
    // the font falls back to simsun.
    LanguageScope scope(""); // "language/.lng" does not exist
    FrmTest form;
    form.FormCreate();
    EXPECT_EQ(form.windowTitle(), "测试窗口");
    EXPECT_EQ(form.Name->text(), "名称");
    EXPECT_EQ(form.Log->ColumnCaption(0), "时间");
    EXPECT_EQ(form.Grid->ColumnTitle(0), "设备");
    EXPECT_EQ(form.font().family(), "simsun");
    EXPECT_EQ(form.font().pointSize(), 9);

    // An unknown language also keeps the design texts.
    LanguageName = "nosuchlanguage";
    FrmTest other;
    other.FormCreate();
    EXPECT_EQ(other.Name->text(), "名称");
}

TEST(TranslateForm, TranslatesBeforeFirstShowWhenNotAskedTo)
{
    LanguageScope scope("english");
    FrmTest form;
    // Nothing is translated by construction alone; showing the form translates it once.
    EXPECT_FALSE(form.Translated());
    form.show();
    EXPECT_TRUE(form.Translated());
    EXPECT_EQ(form.Name->text(), "Name");
    form.Name->setText("changed");
    // A second FormCreate does nothing more, so the later manual change survives.
    form.FormCreate(); // once only
    EXPECT_EQ(form.Name->text(), "changed");
}

TEST(TranslateFrame, MissingKeysKeepDesign)
{
    LanguageScope scope("english");
    // Create returns a frame that is already translated, with no separate call needed.
    auto frame = TbFrame::Create<FmeTest>(nullptr);
    EXPECT_TRUE(frame->Translated());
    EXPECT_EQ(frame->Value->text(), "Value");
    EXPECT_EQ(frame->Plain->text(), "不翻译");
    EXPECT_EQ(frame->Inner->text(), "Inner");
    EXPECT_EQ(frame->Modules->ColumnCaption(0), "Module");
    EXPECT_EQ(frame->Modules->ColumnCaption(1), "状态");
    EXPECT_EQ(frame->font().family(), "DejaVu Sans");

    // FrameClassOf gives a factory as a function pointer; frames made through it are translated
    // too.
    TbFrameClass cls = &FrameClassOf<FmeTest>;
    auto byClass = cls(nullptr);
    EXPECT_TRUE(byClass->Translated());
}

// Counts its own destructions so the test can tell how many list objects were freed.
struct Tracked
{
    explicit Tracked(int* counter) : Counter(counter) {}
    ~Tracked() { ++*Counter; }
    int* Counter;
};

TEST(TbForm, ClosingFreesListObjectsOnce)
{
    int freed = 0;
    {
        FrmTest form;
        form.FormCreate();
        form.Combo->AddObjectItem("a", std::make_unique<Tracked>(&freed));
        form.Combo->AddObjectItem("b", std::make_unique<Tracked>(&freed));
        form.Log->SetItemObject(form.Log->AddLine("x"), std::make_unique<Tracked>(&freed));
        form.show();
        // Accepting the form frees the objects attached to the combo box and list items: three in
        // all.
        form.accept();
        EXPECT_EQ(freed, 3);
        EXPECT_EQ(form.Combo->count(), 2); // the items stay, without objects
        form.close();
    }
    // Closing and then destroying the form frees nothing a second time.
    EXPECT_EQ(freed, 3);
}

// Renders a translated form offscreen and checks that Chinese text comes out
// as real glyphs (two different characters give two different pictures), not
// as blank space or one missing-glyph box.
TEST(TranslateForm, ChineseRendersOffscreen)
{
    // Without a font holding Chinese glyphs the pictures below would prove nothing, so the test
    // stops.
    ASSERT_FALSE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        << "no font with Chinese glyphs installed";
    LanguageScope scope(""); // Chinese design texts, font "simsun" through fontconfig
    FrmTest form;
    form.FormCreate();
    form.resize(400, 500);
    QImage shot = form.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The screenshot is saved only when a folder is given in the environment.
    if (const QString dir = qEnvironmentVariable("HALVEX_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(dir + "/FrmTest.png");

    // Draws a single text in black on white, in the label's font, on a 40 by 40 greyscale picture.
    auto glyph = [&](const QString& text) {
        QImage img(40, 40, QImage::Format_Grayscale8);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(form.Name->font());
        p.setPen(Qt::black);
        p.drawText(img.rect(), Qt::AlignCenter, text);
        return img;
    };
    // Counts pixels darker than the middle grey, as a measure of how much ink was drawn.
    auto inked = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    const QImage a = glyph("系"), b = glyph("统");
    EXPECT_GT(inked(a), 10);
    EXPECT_GT(inked(b), 10);
    // Two distinct characters must give distinct pictures; one missing-glyph box for both would
    // make them equal.
    EXPECT_NE(a, b);

    // The label's own area in the form's picture carries ink too.
    const QRect r = form.Name->geometry();
    // The label's rectangle is cut from the form picture and must hold ink as well.
    EXPECT_GT(inked(shot.copy(r).convertToFormat(QImage::Format_Grayscale8)), 10);
}

} // namespace

namespace {

// Every text of these units is in the shipped language files: English in
// english.lng, the built-in Chinese text as reference in standard.ini.
TEST(LanguageFiles, CarryTheTextsOfTheseUnits)
{
    const QString root = qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/language/";
    const IniFile english(root + "english.lng");
    const IniFile standard(root + "standard.ini");
    const struct
    {
        const char* section;
        const char* key;
        const char* chinese;
    } texts[] = {
        {"UserMessage", "UEdit_InvalidFloat", "'%s'不是有效的浮点数"},
        {"UserMessage", "INPUT_A_PROPER_IP", "请输入正确的IP地址"},
        {"UserMessage", "IP_SHOUD_IN_SAME_SEGMENT", "'起始IP地址'、'终止IP地址'必须在同一网段"},
        {"UserMessage", "FIRST_IP_SHOULD_LESS", "'起始IP地址'必须不大于'终止IP地址'"},
        {"FrmHint", "pnlMsg.caption", "系统正在处理，请稍候..."},
    };
    for (const auto& t : texts) {
        // The reference file must carry the exact built-in Chinese text for each key.
        EXPECT_EQ(standard.ReadString(t.section, t.key), QString::fromUtf8(t.chinese)) << t.key;
        const QString en = english.ReadString(t.section, t.key);
        EXPECT_FALSE(en.isEmpty()) << t.key;
        // The English text must hold as many %s as the Chinese text, so formatting it with the
        // same arguments gives the same fields.
        EXPECT_EQ(en.count("%s"), QString::fromUtf8(t.chinese).count("%s")) << t.key;
    }
}

} // namespace
