// The findings answer, the scan answers and the error body: bodies as the
// endpoint may send them and what the page receives, or unreadable.

#include "record_fixtures.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::contract {
namespace {

using namespace testing;

// One body, the page text it must give, and a name that the failure message carries so the failing
// row can be found in its table.
struct BodyCase {
  std::string name;
  std::string body;
  std::optional<std::string> page; // none: unreadable
};

// EXPECT_EQ does not stop the loop, so every row of a table is checked and reported in one run.
// Comparing the optionals also catches a body that should be unreadable but gives a text, and the
// reverse.
void run(PageRoad road, const std::vector<BodyCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(road(c.body), c.page) << c.name;
  }
}

// One finding with every required field, for edits in place.
std::string finding(const std::string& replace_from = "", const std::string& replace_to = "") {
  // The finding is in the endpoint's key order, not the page's. Read and written back unedited, it
  // must give finding_page.
  std::string text =
      R"({"schema_version":"1","finding_id":"f","finding_code":"c","rule_id":"r",)"
      R"("rule_revision":1,"rule_content_hash":"h","observed_at":"2024-05-01T08:00:00Z",)"
      R"("severity":"low","confidence":"full","evidence_event_ids":[],)"
      R"("explanation":[{"operator":"equals","outcome":"true"}],"evaluation_steps":1})";
  // Only the first place where `replace_from` occurs is replaced, so each edit below uses a
  // fragment that occurs once in the text. With the default empty `replace_from`, the finding is
  // left as it is.
  if (!replace_from.empty()) text.replace(text.find(replace_from), replace_from.size(), replace_to);
  // Wraps the one finding in an answer with applied_limit 1 and omitted_by_limit 0, the same outer
  // values that finding_page holds.
  return R"({"findings":[)" + text + R"(],"applied_limit":1,"omitted_by_limit":0})";
}

// The same finding as finding(), with the keys of every object in ascending byte order:
// applied_limit before findings, and confidence first inside the finding. It has no attack key
// because the finding has none.
const std::string finding_page =
    R"({"applied_limit":1,"findings":[{"confidence":"full","evaluation_steps":1,)"
    R"("evidence_event_ids":[],"explanation":[{"operator":"equals","outcome":"true"}],)"
    R"("finding_code":"c","finding_id":"f","observed_at":"2024-05-01T08:00:00Z",)"
    R"("rule_content_hash":"h","rule_id":"r","rule_revision":1,"schema_version":"1",)"
    R"("severity":"low"}],"omitted_by_limit":0})";

// The findings answer maps its array form by position, findings then applied_limit then
// omitted_by_limit, so "[[],5,0]" gives applied_limit 5 and a two-element array is unreadable. A
// null attack reads as none and is left out, so it gives finding_page unchanged. A key that
// differs from a known one only in letter case, such as "Severity", makes the finding unreadable.
// An explanation step in array form needs three elements, the first given as null.
// evaluation_steps stops at 32 bits, so 4294967296 (2^32) is refused.
TEST(FindingsReading, AnswersAndTheirPageJson) {
  // The empty evidence fragment that the evidence rows replace.
  const std::string id = R"("evidence_event_ids":[])";
  // The 32 upper-case hex digits of the evidence row are written on the page as this lower-case,
  // dashed form. The expected text is finding_page with the two bytes "[]" before "explanation"
  // replaced by "[" + lower + "]".
  const std::string lower = R"("01234567-89ab-cdef-0123-456789abcdef")";
  run(findings_page,
      {
          {"an empty answer", R"({"findings":[],"applied_limit":0,"omitted_by_limit":0})",
           R"({"applied_limit":0,"findings":[],"omitted_by_limit":0})"},
          {"the array form", "[[],5,0]",
           R"({"applied_limit":5,"findings":[],"omitted_by_limit":0})"},
          {"the array form of two elements", "[[],5]", std::nullopt},
          {"more findings than the limit are kept",
           R"({"findings":[],"applied_limit":0,"omitted_by_limit":7})",
           R"({"applied_limit":0,"findings":[],"omitted_by_limit":7})"},
          {"a finding without attack", finding(), finding_page},
          {"attack null is none",
           finding(R"("evaluation_steps":1)", R"("evaluation_steps":1,"attack":null)"),
           finding_page},
          {"an outcome given as a JSON literal",
           finding(R"("outcome":"true")", R"("outcome":true)"), std::nullopt},
          {"an outcome that is not a word", finding(R"("outcome":"true")", R"("outcome":"maybe")"),
           std::nullopt},
          {"a step of two elements",
           finding(R"({"operator":"equals","outcome":"true"})", R"(["equals","true"])"),
           std::nullopt},
          {"a step of three elements, field null",
           finding(R"({"operator":"equals","outcome":"true"})", R"([null,"equals","true"])"),
           finding_page},
          {"a severity key in other letter case",
           finding(R"("severity":"low")", R"("severity":"low","Severity":"low")"), std::nullopt},
          {"evidence in upper case",
           finding(id, R"("evidence_event_ids":["0123456789ABCDEF0123456789ABCDEF"])"),
           std::string(finding_page)
               .replace(finding_page.find("[],\"explanation"), 2, "[" + lower + "]")},
          {"evidence with the prefix in upper case",
           finding(id, R"("evidence_event_ids":["URN:UUID:01234567-89ab-cdef-0123-456789abcdef"])"),
           std::nullopt},
          {"evidence as a number", finding(id, R"("evidence_event_ids":[7])"), std::nullopt},
          {"evidence null", finding(id, R"("evidence_event_ids":null)"), std::nullopt},
          {"evaluation_steps above 32 bits",
           finding(R"("evaluation_steps":1)", R"("evaluation_steps":4294967296)"), std::nullopt},
          {"an empty object in place of a finding",
           R"({"findings":[{}],"applied_limit":1,"omitted_by_limit":0})", std::nullopt},
      });
}

// An offset is taken off the time, so 10:00+02:00 is written as 08:00Z. The array form is exactly
// job id then time, so a third element is refused even when it is null. An empty job id is still
// read and written.
TEST(ScanAnswerReading, AcceptedAndProgressAnswers) {
  run(scan_accepted_page,
      {
          {"an offset is taken off",
           R"({"job_id":"j-1","accepted_at":"2024-05-01T10:00:00+02:00"})",
           R"({"accepted_at":"2024-05-01T08:00:00Z","job_id":"j-1"})"},
          {"the array form", R"(["j-1","2024-05-01T08:00:00Z"])",
           R"({"accepted_at":"2024-05-01T08:00:00Z","job_id":"j-1"})"},
          {"a third element", R"(["j-1","2024-05-01T08:00:00Z",null])", std::nullopt},
          {"a job id as a number", R"({"job_id":1,"accepted_at":"2024-05-01T08:00:00Z"})",
           std::nullopt},
          {"an empty job id", R"({"job_id":"","accepted_at":"2024-05-01T08:00:00Z"})",
           R"({"accepted_at":"2024-05-01T08:00:00Z","job_id":""})"},
      });
  // `head` and `tail` sit around the examined value, so each row changes only the number and the
  // refusals. `tail` has no refusals key, so each row adds its own.
  const std::string head = R"({"job_id":"j","state":"running","examined":)";
  const std::string tail = R"(,"findings":0,"accepted_at":"2024-05-01T08:00:00Z"})";
  // finished_at is absent here, so the page leaves it out. Given as null it gives the same text.
  const std::string page =
      R"({"accepted_at":"2024-05-01T08:00:00Z","examined":1,"findings":0,"job_id":"j",)"
      R"("refusals":[],"state":"running"})";
  // The array form needs all seven elements, with the last one given as null; six is refused.
  // examined stops at 32 bits: 4294967295 is read, while 4294967296, -1 and 1.0 are refused. A
  // refusal given as ["too_large",3] is written on the page in its object form.
  run(scan_progress_page,
      {
          {"no finish time, no refusals", head + R"(1,"refusals":[])" + tail, page},
          {"finished_at null", head + R"(1,"refusals":[],"finished_at":null)" + tail, page},
          {"six elements", R"(["j","running",1,[],0,"2024-05-01T08:00:00Z"])", std::nullopt},
          {"seven elements", R"(["j","running",1,[],0,"2024-05-01T08:00:00Z",null])", page},
          {"a state that is not a word",
           R"({"job_id":"j","state":"paused","examined":1,"refusals":[])" + tail, std::nullopt},
          {"a refusal cause that is not a word",
           head + R"(1,"refusals":[{"cause":"locked","count":1}])" + tail, std::nullopt},
          {"refusals null", head + R"(1,"refusals":null)" + tail, std::nullopt},
          {"refusals absent", head + "1" + tail, std::nullopt},
          {"a refusal in array form", head + R"(1,"refusals":[["too_large",3]])" + tail,
           std::string(page).replace(page.find("[]"), 2, R"([{"cause":"too_large","count":3}])")},
          {"examined at 2^32 - 1", head + R"(4294967295,"refusals":[])" + tail,
           std::string(page).replace(page.find(":1,"), 3, ":4294967295,")},
          {"examined at 2^32", head + R"(4294967296,"refusals":[])" + tail, std::nullopt},
          {"examined negative", head + R"(-1,"refusals":[])" + tail, std::nullopt},
          {"examined with a fraction", head + R"(1.0,"refusals":[])" + tail, std::nullopt},
      });
}

// error_text writes the class word, and " with detail " plus the text only when a detail is
// present, so a null detail gives just the class. Trailing \r\n\t and spaces are accepted after
// the body, but any other trailing character makes it unreadable.
TEST(ErrorBodyReading, ClassAndDetail) {
  run(error_text, {
                      {"class only", R"({"class":"denied"})", "denied"},
                      {"detail null", R"({"class":"denied","detail":null})", "denied"},
                      {"detail as text", R"({"class":"incompatible","detail":"x"})",
                       "incompatible with detail x"},
                      {"detail as a number", R"({"class":"denied","detail":7})", std::nullopt},
                      {"no class", R"({"detail":"x"})", std::nullopt},
                      {"array of one element", R"(["denied"])", std::nullopt},
                      {"array of two elements", R"(["denied",null])", "denied"},
                      {"a class that is not a word", R"({"class":"busy"})", std::nullopt},
                      {"a trailing character", R"({"class":"denied"}x)", std::nullopt},
                      {"trailing white space", "{\"class\":\"denied\"}\r\n\t ", "denied"},
                  });
}

} // namespace
} // namespace larkspire::contract
