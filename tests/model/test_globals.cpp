/*
 * Checks the Globals helpers and the file type registry against the fake UI: colours and the font
 * list after init, how openURL picks a scheme or refuses a text, the .zd name helpers, the
 * rectangle test, and the single document type that Initialize registers.
 */
#include "model/filetype.h"
#include "model/globals.h"
#include "modelfixture.h"

#include <utility>

using namespace modeltest;

namespace {

class GlobalsTest : public ModelTest {};

TEST_F(GlobalsTest, InitSetsColoursAndAppendsTheFonts) {
    // The fake UI lists three fonts for init to append.
    ui.fonts = {"A Font", "B Font", "C Font"};
    const qsizetype before = Globals::fontname.count();
    Globals::init();
    EXPECT_EQ(Globals::white, 0xffffffffu);
    EXPECT_EQ(Globals::grey, 0xffe6e6e6u);
    EXPECT_EQ(Globals::black, 0xff000000u);
    EXPECT_EQ(Globals::red, 0xffc83232u);
    EXPECT_EQ(Globals::green, 0xff32c832u);
    EXPECT_EQ(Globals::blue, 0xff3232c8u);
    EXPECT_FALSE(Globals::layouterOpen);
    // The list counts from index 1, with an empty entry at 0, so the three new names sit at before
    // + 1 to before + 3.
    ASSERT_EQ(Globals::fontname.count(), before + 3);
    EXPECT_EQ(Globals::fontname[0], "");
    EXPECT_EQ(Globals::fontname[before + 1], "A Font");
    EXPECT_EQ(Globals::fontname[before + 3], "C Font");
}

TEST_F(GlobalsTest, OpenUrlChoosesTheScheme) {
    struct Case {
        const char* text;
        const char* opened; // nullptr: refused
    } cases[] = {
        {"https://example.org/a", "https://example.org/a"},
        {"HTTPS://EXAMPLE.ORG", "HTTPS://EXAMPLE.ORG"},
        {"sftp:host", "sftp:host"},
        {"ftps:host", "ftps:host"},
        {"mailto:a@b", "mailto:a@b"},
        {"/home/user/a.txt", "file:///home/user/a.txt"},
        {"someone@example.org", "mailto:someone@example.org"},
        {"example.zz", "http://example.zz"},
        {"example.x", "http://example.x"},
        {".a", "http://.a"},
        {"example.com", nullptr},
        {"word", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        ui.urls.clear();
        ui.messages.clear();
        const int beeps = ui.beeps;
        // Known schemes pass through as typed, an absolute path becomes a file URL and a text with
        // @ a mailto URL; a refused text gives one beep and a message quoting it.
        Globals::openURL(c.text);
        if (c.opened) {
            EXPECT_EQ(ui.urls, QStringList{c.opened}) << c.text;
            EXPECT_TRUE(ui.messages.isEmpty());
        } else {
            EXPECT_TRUE(ui.urls.isEmpty()) << c.text;
            EXPECT_EQ(ui.beeps, beeps + 1);
            EXPECT_EQ(ui.messages, QStringList{"'" + QString(c.text) + "'\rdoes not look like a valid URL to me."});
        }
    }
    ui.messages.clear();
    // The quoted text is cut to its first 30 characters, here the alphabet and 0123.
    Globals::openURL("abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_EQ(ui.messages, QStringList{"'abcdefghijklmnopqrstuvwxyz0123'\rdoes not look like a valid URL to me."});
}

TEST_F(GlobalsTest, AddZdAndRectInclude) {
    // The suffix is added unless the name already ends in .zd in any case; an empty name becomes
    // .zd alone, and an inner .zd does not count.
    EXPECT_EQ(Globals::addZd("Untitled"), "Untitled.zd");
    EXPECT_EQ(Globals::addZd("Untitled.zd"), "Untitled.zd");
    EXPECT_EQ(Globals::addZd("Untitled.ZD"), "Untitled.ZD");
    EXPECT_EQ(Globals::addZd(""), ".zd");
    EXPECT_EQ(Globals::addZd("notes.zd.txt"), "notes.zd.txt.zd");

    const std::pair<const char*, const char*> stems[] = {
        {"Addresses.zd", "Addresses"}, {"LIST.ZD", "LIST"}, {"Addresses", "Addresses"},
        {".zd", ".zd"},                {"a.zd", "a"},       {"notes.zd.txt", "notes.zd.txt"},
        {"", ""}};
    // A trailing .zd is removed in any case, but a name that is only .zd keeps it rather than
    // becoming empty.
    for (const auto& [name, stem] : stems)
        EXPECT_EQ(Globals::withoutZd(name), stem) << name;

    // The arguments are two rectangles, each as left, top, right, bottom; with true, touching
    // edges count as meeting, so a gap of one unit fails.
    EXPECT_TRUE(Globals::rectInclude(0, 0, 10, 10, 10, 0, 20, 10, true)); // shared edge
    EXPECT_FALSE(Globals::rectInclude(0, 0, 10, 10, 11, 0, 20, 10, true));
    // With false the second rectangle must lie inside the first, edges included: a right edge of
    // 11 reaches past 10, while 10 stays inside.
    EXPECT_TRUE(Globals::rectInclude(0, 0, 10, 10, 0, 0, 10, 10, false));
    EXPECT_FALSE(Globals::rectInclude(0, 0, 10, 10, 5, 5, 11, 9, false));
    EXPECT_TRUE(Globals::rectInclude(0, 0, 10, 10, 5, 5, 10, 9, false));
}

TEST_F(GlobalsTest, DocumentFileType) {
    // Before Initialize no type is registered and the filter is empty.
    EXPECT_EQ(FileTypes::nameFilter("ZelvoDataType"), "");
    FileTypes::Initialize();
    const FileTypeRef t = FileTypes::ZelvoDataType();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Name, "ZelvoDataType");
    EXPECT_EQ(t->Extensions, ".zd");
    EXPECT_EQ(t->MacType, "ZeDa");
    EXPECT_EQ(t->MacCreator, "ZeDa");
    EXPECT_TRUE(t->Imported);
    ASSERT_EQ(FileTypes::pAllFileTypes.size(), 1);
    EXPECT_EQ(FileTypes::pAllFileTypes[0], t);
    EXPECT_EQ(FileTypes::registered("ZelvoDataType"), t);
    EXPECT_EQ(FileTypes::nameFilter("ZelvoDataType"), "ZelvoData document (*.zd)");
    // The extension check ignores case and looks only at the end of the path.
    EXPECT_TRUE(t->matches("/tmp/Addresses.ZD"));
    EXPECT_FALSE(t->matches("/tmp/Addresses.zd.txt"));
    EXPECT_EQ(t->toString(), "ZelvoDataType");
}

} // namespace
