// Speed of the language rules: compiling a large language text, translating chat-sized messages
// as the rule count grows, the same against testing every anchor one by one, and a hostile
// message built from a rule's own literal pieces.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "variable_translation/variable_translation.h"

namespace vt = variable_translation;

namespace {

// A pronounceable made-up word per number, so every rule gets an anchor of its own.
std::string made_up_word(std::size_t n) {
  static const char* const SYLLABLES[] = {"ka",  "lo", "mi", "zu", "te", "ra", "vo", "ne",
                                          "shi", "pa", "gu", "do", "ri", "fe", "ba", "xo"};
  std::string word;
  do {
    word += SYLLABLES[n % 16];
    n /= 16;
  } while (n > 0);
  return word + "ed";
}

// Rules of the shapes a language file holds: actions between two players, messages with a
// number and a unit, announcements with one value.
std::string rule_line(std::size_t i) {
  const std::string verb = made_up_word(i);
  switch (i % 4) {
    case 0:
      return "$1 " + verb + " $2 with $3=$2 fue " + verb + " por $1 con $3";
    case 1:
      return "$1 " + verb + " $2 for $3 points.=$1 " + verb + " a $2 por $3 puntos.";
    case 2:
      return "The " + verb + " of $1 begins in $2.=El " + verb + " de $1 empieza en $2.";
    default:
      return "$1 has " + verb + " ${2}.=$1 ha " + verb + " ${2}.";
  }
}

vt::LanguageText language_text(std::size_t rule_count, std::size_t term_count) {
  std::string text;
  for (std::size_t i = 0; i < rule_count + term_count; ++i) {
    // Rules and terms interleaved, as translators add them.
    if (i % 2 == 0 && i / 2 < rule_count) {
      text += rule_line(i / 2);
    } else {
      const std::size_t t = i / 2;
      text += "the " + made_up_word(t + 100000) + " item=el objeto " + made_up_word(t + 100000);
    }
    text += '\n';
  }
  text += "$1 minutes=$1 minutos\n$1 seconds=$1 segundos\n";
  return std::make_shared<const std::string>(std::move(text));
}

// About 80 characters each; half of them fit one of the first hundred rules (present at every
// size), the others are chat that no rule fits but that shares many words with the rules.
std::vector<std::string> chat_messages() {
  std::vector<std::string> messages;
  for (std::size_t i = 0; i < 32; ++i) {
    const std::string verb = made_up_word(i * 3 % 100);
    switch (i * 3 % 100 % 4) {
      case 0:
        messages.push_back("Northwind_Ranger " + verb + " Silverleaf_the_Brave with a rusty sword");
        break;
      case 1:
        messages.push_back("Northwind_Ranger " + verb + " Silverleaf_the_Brave for 150 points.");
        break;
      case 2:
        messages.push_back("The " + verb +
                           " of the northern capture tournament begins in 5 minutes.");
        break;
      default:
        messages.push_back("Silverleaf_the_Brave has " + verb + " a shiny golden medkit.");
        break;
    }
    messages.push_back("hey everyone, has anyone seen the " + verb +
                       " map? the points for the tournament are odd");
  }
  return messages;
}

std::shared_ptr<const vt::Rules> rules_for(std::size_t rule_count) {
  return vt::build_rules(language_text(rule_count, rule_count));
}

void BM_BuildRules(benchmark::State& state) {
  const vt::LanguageText text = language_text(5000, 5000);
  for (auto _ : state) {
    auto rules = vt::build_rules(text);
    benchmark::DoNotOptimize(rules);
  }
  state.SetLabel("10,000 lines: 5,000 rules, 5,000 terms");
}
BENCHMARK(BM_BuildRules)->Unit(benchmark::kMillisecond);

void BM_Apply(benchmark::State& state) {
  const auto rules = rules_for(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::string> messages = chat_messages();
  std::size_t translated = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = vt::apply(messages[i++ % messages.size()], *rules);
    translated += result.has_value();
    benchmark::DoNotOptimize(result);
  }
  state.counters["translated"] =
      benchmark::Counter(static_cast<double>(translated) / static_cast<double>(state.iterations()));
  state.SetLabel("time per message");
}
BENCHMARK(BM_Apply)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every rule's anchor searched in the message one by one (the bare rule list path).
void BM_ApplyNaiveBaseline(benchmark::State& state) {
  const auto rules = rules_for(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::string> messages = chat_messages();
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = vt::apply(messages[i++ % messages.size()], rules->variable_rules);
    benchmark::DoNotOptimize(result);
  }
  state.SetLabel("time per message, every anchor searched");
}
BENCHMARK(BM_ApplyNaiveBaseline)->Arg(5000)->Unit(benchmark::kMicrosecond);

// 4,000 characters made of a five-placeholder rule's own literal pieces: 0 never matches (the
// ending is missing), 1 matches, 2 adds a rule without an ending that matches at every level
// of nesting, so its long captured values are matched again.
void BM_ApplyHostileMessage(benchmark::State& state) {
  std::string text = "$1 ab $2 ab $3 ab $4 ab $5 end=$5 $4 $3 $2 $1\n";
  if (state.range(0) == 2) text += "$1 ab $2 ab $3 ab $4 ab $5=$1 $2 $3 $4 $5\n";
  const auto rules = vt::build_rules(std::make_shared<const std::string>(text));
  std::string message = "x";
  while (message.size() < 4000 - 6) message += " ab ";
  message += state.range(0) == 1 ? "y end" : "y ab ";
  for (auto _ : state) {
    auto result = vt::apply(message, *rules);
    if (result.has_value() != (state.range(0) != 0)) state.SkipWithError("unexpected result");
    benchmark::DoNotOptimize(result);
  }
  static const char* const LABELS[] = {"no match", "matches", "matches, nested"};
  state.SetLabel(std::string("4,000 characters, ") + LABELS[state.range(0)]);
}
BENCHMARK(BM_ApplyHostileMessage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One rule with many placeholders, every number written twice: the time per placeholder should
// not grow with their count.
void BM_CompileManyPlaceholders(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::string source;
  std::string target;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i % (count / 2) + 1);
    source += "word $" + number + " ";
    target += "$" + number + " palabra ";
  }
  for (auto _ : state) {
    auto rule = vt::_compile(source, target);
    if (!rule) state.SkipWithError("no rule");
    benchmark::DoNotOptimize(rule);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel("items = placeholders");
}
BENCHMARK(BM_CompileManyPlaceholders)->Arg(500)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
