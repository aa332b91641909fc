// The settings table of settings.h is the one list of FIELDCALL_* variables: the README's table
// shows it row for row, and the web page's address settings name only variables of it.
#include "screen/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "testing/support.h"

namespace screen {
namespace {

TEST(Settings, TheReadmeTableIsTheTable) {
  const std::string readme = testing_support::ReadFile(testing_support::SourceDir() / "README.md");
  const std::regex row(R"(\n\| `(FIELDCALL_\w+)` \| ([^|]*) \| ([^|]*) \|)");
  std::vector<std::string> shown, expected;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row); it != std::sregex_iterator(); ++it) {
    shown.push_back((*it)[1].str() + " | " + (*it)[2].str() + " | " + (*it)[3].str());
  }
  for (const SettingInfo& s : kSettings) {
    expected.push_back(std::string(s.name) + " | " + std::string(s.values) + " | " + std::string(s.help));
  }
  EXPECT_EQ(shown, expected);
}

TEST(Settings, NamesAreDistinctAndPrefixed) {
  std::set<std::string_view> names;
  for (const SettingInfo& s : kSettings) {
    EXPECT_EQ(s.name.rfind("FIELDCALL_", 0), 0u) << s.name;
    EXPECT_TRUE(names.insert(s.name).second) << s.name << " twice";
  }
}

// The page takes ?seed=&clock=&trace=&playlog= into FIELDCALL_SEED and so on; the README names
// the same address settings.
TEST(Settings, TheWebPageSettingsAreSettings) {
  const std::string pre = testing_support::ReadFile(testing_support::SourceDir() / "web" / "fieldcall_pre.js");
  std::smatch object;
  ASSERT_TRUE(std::regex_search(pre, object, std::regex(R"(var SETTINGS = \{([^}]*)\})"))) << "no SETTINGS in fieldcall_pre.js";
  const std::string body = object[1];
  const std::regex pair(R"((\w+): '(\w+)')");
  std::set<std::string> keys;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), pair); it != std::sregex_iterator(); ++it) {
    const std::string key = (*it)[1], variable = (*it)[2];
    keys.insert(key);
    bool known = false;
    for (const SettingInfo& s : kSettings) known = known || s.name == variable;
    EXPECT_TRUE(known) << key << " -> " << variable << " is not in kSettings";
  }
  ASSERT_FALSE(keys.empty());
  const std::string readme = testing_support::ReadFile(testing_support::SourceDir() / "README.md");
  std::smatch address;
  ASSERT_TRUE(std::regex_search(readme, address, std::regex(R"(`\?(seed=[^`]*)`)"))) << "README shows no address settings";
  std::set<std::string> in_readme;
  const std::string query = address[1];
  const std::regex item(R"((\w+)=)");
  for (auto it = std::sregex_iterator(query.begin(), query.end(), item); it != std::sregex_iterator(); ++it) {
    in_readme.insert((*it)[1]);
  }
  EXPECT_EQ(in_readme, keys);
}

}  // namespace
}  // namespace screen
