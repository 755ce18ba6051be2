// The version information and the icon of Zavirok.scr, read back as Windows reads them.
#include "saver_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zavirok::e2e {
namespace {

// VerQueryValueA copies nothing: the pointers it gives lead into data_, so they hold only while
// data_ is neither resized nor destroyed. Each test gets its own freshly read block.
class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    // The size is asked for first because the buffer must hold the whole block. Zero means
    // failure, and the ASSERT then keeps the test body from running on empty data.
    const DWORD size = GetFileVersionInfoSizeA(saver_path().c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version information in " << saver_path();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(saver_path().c_str(), 0, size, data_.data()));
  }

  // The text of a string-table entry; "<missing>" when there is none.
  std::string text(const std::string& name) {
    char* value = nullptr;
    UINT length = 0;
    // The table's name is the language and the code page in hex: 0x0419, then 0x04B0, which is
    // 1200. These are the two numbers that the translation test expects.
    const std::string path = "\\StringFileInfo\\041904B0\\" + name;
    if (!VerQueryValueA(data_.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || value == nullptr)
      return "<missing>";
    // The length counts the terminating null. strnlen leaves it out and still never reads past the
    // entry.
    return std::string(value, strnlen(value, length));
  }

  std::vector<char> data_;
};

TEST_F(VersionResource, fixed_part_says_1_0_0_1_for_a_windows_application) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Each DWORD holds two version parts, the first in the high word: 0x00010000 is 1.0 and
  // 0x00000001 is 0.1, together 1.0.0.1.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, 0x4u);
  EXPECT_EQ(fixed->dwFileType, 0x1u);
  EXPECT_EQ(fixed->dwFileSubtype, 0u);
  EXPECT_EQ(fixed->dwFileDateMS, 0u);
  EXPECT_EQ(fixed->dwFileDateLS, 0u);
}

TEST_F(VersionResource, translation_is_russian_in_unicode) {
  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(
      VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  // One language and code page pair is two WORDs, 4 bytes, so this length also rules out a second
  // translation.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0419);
  EXPECT_EQ(translation[1], 1200);
}

TEST_F(VersionResource, string_table_holds_every_entry) {
  const struct {
    const char* name;
    const char* value;
  } entries[] = {
      {"FileDescription", "Application"},
      {"FileVersion", "1.0.0.1"},
      {"InternalName", "Zavirok"},
      {"LegalTrademarks", ""},
      {"OriginalFilename", "Zavirok.scr"},
      {"ProductName", "ScreenSaver Zavirok"},
      {"ProductVersion", "1, 0, 0, 0"},
      {"Comments", "ScreenSaver for Windows"},
      {"PrivateBuild", ""},
      {"SpecialBuild", ""},
  };
  // The entry's name goes into the message because the values alone don't tell which entry failed.
  // An absent entry shows as "<missing>", which equals no expected value.
  for (const auto& entry : entries) EXPECT_EQ(text(entry.name), entry.value) << entry.name;
}

// The resources as the loader sees them: the version under language 0x0409, and one icon group
// MAINICON with a single 32 x 32 image of 16 colours.
class ExecutableResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loading as a data file maps the program without running its code or resolving its imports.
    module_ = LoadLibraryExA(saver_path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << "cannot load " << saver_path() << " as data";
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an ASSERT in SetUp has failed, so the handle may still
    // be null here.
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // Returning TRUE keeps the enumeration going; FALSE would end it at the first name. The address
  // of the counter travels through the LONG_PTR argument.
  static BOOL CALLBACK count_name(HMODULE, LPCSTR, LPSTR, LONG_PTR counter) {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
  }
  // The result of the enumeration is not needed: when the type has no resources the callback never
  // runs and the count stays 0.
  int count(LPCSTR type) {
    int names = 0;
    EnumResourceNamesA(module_, type, count_name, reinterpret_cast<LONG_PTR>(&names));
    return names;
  }

  HMODULE module_ = nullptr;
};

constexpr WORD english_us = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

TEST_F(ExecutableResources, version_is_stored_under_language_0409) {
  // Type 16 is RT_VERSION. The language it is stored under, 0x0409, is independent of the 0x0419
  // named inside the block.
  EXPECT_NE(FindResourceExA(module_, MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), english_us), nullptr);
  EXPECT_EQ(count(MAKEINTRESOURCEA(16)), 1);
}

#pragma pack(push, 2)
struct IconGroupHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
// Packing to 2 keeps this at 14 bytes, as in the resource. With natural alignment the DWORD would
// pad the struct to 16, and both the size check and the copy would go wrong.
struct IconGroupEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_F(ExecutableResources, one_icon_group_mainicon_with_one_32x32_image_of_4_bits) {
  EXPECT_EQ(count(MAKEINTRESOURCEA(14)), 1) << "icon groups";
  EXPECT_EQ(count(MAKEINTRESOURCEA(3)), 1) << "icon images";
  HRSRC group = FindResourceExA(module_, MAKEINTRESOURCEA(14), "MAINICON", english_us);
  ASSERT_NE(group, nullptr) << "no icon group MAINICON";
  const DWORD size = SizeofResource(module_, group);
  // A header of 6 bytes and one entry of 14 make 20, so a second entry would fail here.
  ASSERT_EQ(size, sizeof(IconGroupHeader) + sizeof(IconGroupEntry));
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module_, group)));
  ASSERT_NE(bytes, nullptr);
  IconGroupHeader header;
  IconGroupEntry entry;
  std::memcpy(&header, bytes, sizeof header);
  std::memcpy(&entry, bytes + sizeof header, sizeof entry);
  EXPECT_EQ(header.type, 1);
  ASSERT_EQ(header.count, 1);
  EXPECT_EQ(entry.width, 32);
  EXPECT_EQ(entry.height, 32);
  EXPECT_EQ(entry.colours, 16);
  EXPECT_EQ(entry.bits, 4);
  // The group holds only a description; the image is a resource of its own, found by the entry's
  // id, and its size must agree with the entry.
  HRSRC image = FindResourceA(module_, MAKEINTRESOURCEA(entry.id), MAKEINTRESOURCEA(3));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(SizeofResource(module_, image), entry.bytes);
}

// The manifest the loader reads as the process starts: DPI awareness per monitor (version 2), the
// system's DPI for Windows that know no more, and nothing else: no dependency on another version of
// the common controls.
TEST_F(ExecutableResources, manifest_declares_per_monitor_dpi_awareness_and_nothing_else) {
  EXPECT_EQ(count(MAKEINTRESOURCEA(24)), 1) << "manifests";
  HRSRC found = FindResourceExA(module_, MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1), english_us);
  ASSERT_NE(found, nullptr) << "no manifest 1 under language 0x0409";
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module_, found)));
  ASSERT_NE(bytes, nullptr);
  // Resource data need not end in a null, so the length comes from the resource's size.
  const std::string manifest(bytes, SizeofResource(module_, found));
  const auto element = [&](const std::string& name) {
    // The space after the name keeps a search for dpiAware from stopping at dpiAwareness. It also
    // means that an element is found only if something, such as an attribute, follows its name.
    const std::size_t open = manifest.find("<" + name + " ");
    if (open == std::string::npos) return std::string("(none)");
    const std::size_t start = manifest.find('>', open) + 1;
    return manifest.substr(start, manifest.find("</" + name + ">", start) - start);
  };
  EXPECT_EQ(element("dpiAwareness"), "PerMonitorV2");
  EXPECT_EQ(element("dpiAware"), "true");
  EXPECT_EQ(manifest.find("<dependency"), std::string::npos) << manifest;
  EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos) << manifest;
}

}  // namespace
}  // namespace zavirok::e2e
