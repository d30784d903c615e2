// The generated table against the country file of Debian's hamradio-files,
// for every call of that package's call list.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "formats/country_file.h"
#include "log/prefix/country_match.h"
#include "log/prefix/prefix_lookup.h"
#include "log/prefix/prefix_rows.h"
#include "tricky_calls.h"

namespace veldora::prefix {
namespace {

const char* const cty_path = "/usr/share/hamradio-files/cty.dat";
const char* const calls_path = "/usr/share/hamradio-files/MASTER.SCP";

// The country file is read and the rows are generated once for the suite; the tests share the
// results and only read them.
class InstalledCountryFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // An absent file leaves match_ null, which SetUp turns into a failure of each test with a hint
    // on what to install.
    if (!std::ifstream(cty_path) || !std::ifstream(calls_path)) return;
    const formats::cty::CountryFile f = formats::cty::read_country_file(cty_path);
    ASSERT_EQ(f.error, "");
    // The order matters: the rows are generated from the match, and the lookup is built from the
    // rows.
    match_ = std::make_unique<CountryMatch>(f.entities);
    rows_ = generate_prefix_rows(*match_);
    lookup_ = std::make_unique<PrefixLookup>(rows_);
  }
  static void TearDownTestSuite() {
    lookup_.reset();
    match_.reset();
  }
  void SetUp() override {
    if (!match_) FAIL() << "package hamradio-files is not installed (scripts/install-test-deps.sh installs it): no " << cty_path << " or " << calls_path;
  }

  static std::unique_ptr<CountryMatch> match_;
  static std::vector<PrefixRow> rows_;
  static std::unique_ptr<PrefixLookup> lookup_;
};

std::unique_ptr<CountryMatch> InstalledCountryFile::match_;
std::vector<PrefixRow> InstalledCountryFile::rows_;
std::unique_ptr<PrefixLookup> InstalledCountryFile::lookup_;

TEST_F(InstalledCountryFile, AgreesWithTheCountryFileForTheCallList) {
  std::ifstream in(calls_path);
  size_t calls = 0, agree = 0;
  std::vector<std::string> differ;
  for (std::string line; std::getline(in, line);) {
    // Strips the carriage return of a DOS line end, which would otherwise count as part of the
    // call.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    ++calls;
    // Both sides give a country code: one found through the generated rows, the other straight
    // from the country file.
    if (lookup_->country(line) == match_->best_match(line))
      ++agree;
    else if (differ.size() < 10)
      differ.push_back(line);
  }
  // Guards against a truncated call list, and against dividing by zero below, since ASSERT leaves
  // the test.
  ASSERT_GT(calls, 10000u);
  const double share = 100.0 * static_cast<double>(agree) / static_cast<double>(calls);
  std::cout << "agreement " << agree << " of " << calls << " calls (" << share << " %), " << rows_.size()
            << " rows\n";
  RecordProperty("agreement_percent", std::to_string(share));
  RecordProperty("rows", std::to_string(rows_.size()));
  // Of 10,001 calls, for example, at most 10 may differ. The first ten that do are printed.
  EXPECT_GE(share, 99.9) << "first calls that differ: " << ::testing::PrintToString(differ);
}

TEST_F(InstalledCountryFile, AgreesForEveryListedPrefixAndWholeCall) {
  const std::vector<std::string> wrong = check_prefix_rows(*match_, rows_);
  // The text after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " calls, such as " << wrong.front();
}

TEST_F(InstalledCountryFile, TrickyCalls) {
  for (const TrickyCall& t : tricky_calls) EXPECT_EQ(lookup_->country(t.call), t.code) << t.call;
}

}  // namespace
}  // namespace veldora::prefix
