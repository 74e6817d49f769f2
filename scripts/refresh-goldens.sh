#!/usr/bin/env bash
# Writes what the program now shows over the golden files of tests/golden (the demo
# walkthrough's screens and printed sheets, the text frontend's transcript, the
# golden screens as PNG), then shows what changed. Read every changed file by eye
# against the course's rules before committing it: a golden file that only records
# what the code produced tests nothing. `git checkout tests/golden` undoes it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
cmake --build "$build_dir" --target salescourse_tests demo_course
# The tests that compare with a golden file.
SALESCOURSE_REFRESH_GOLDEN=1 "$build_dir/salescourse_tests" --gtest_brief=1 \
  --gtest_filter='DemoWalkthrough.*:TextWalkthrough.*:GoldenScreens.*:Chunks.*:Titles.*:Worksheet.*'
git status --short tests/golden
git diff --stat tests/golden
