#pragma once
// The change question after each objective: the learner may pick any entry of the
// objective just entered with the keypad arrows and type it again.

#include <string_view>

#include "obf/chart_context.hpp"

namespace sc {

// Waits (typed-ahead keys discarded) for one of the allowed characters, lower-case
// letters counting as capitals, beeping at any other key; prints the key when
// the context's echo flag is set. Returns its position in `allowed`, from 1.
int choiceKey(ChartContext& ctx, std::string_view allowed);

// "Do you want to make any changes (Y/N)?" for objective i (its block at
// `ctx.blockTop`): each Y lets the learner retype one entry, then asks again;
// returns at N.
void changeQuestion(ChartContext& ctx, int i);

}  // namespace sc
