/*
 * Keeps the learner's record up to date as answers, ratings and lesson changes come in, and works
 * out the totals and short texts drawn from it. Notes are keyed, by statement for the quiz and by
 * record and item for ratings, so a repeated note replaces the earlier one. Lesson time goes
 * through followLesson, which charges it to currentLesson before moving on; lessonsDone and
 * secondsSpent then read the entries it filled. Nothing is written to disk here.
 */
#include "state/learner_record.hpp"

#include <algorithm>

namespace sc {

// A new statement is sorted in, so quiz stays in statement order even when answers arrive out of
// order; a replaced one already stands in its place.
void LearnerRecord::noteQuizAnswer(int statement, int statements, std::string text, char answer, char key) {
    quizStatements = statements;
    QuizAnswer a{statement, std::move(text), answer, key};
    auto it = std::find_if(quiz.begin(), quiz.end(), [&](const QuizAnswer& q) { return q.statement == statement; });
    if (it != quiz.end()) {
        *it = std::move(a);
    } else {
        quiz.push_back(std::move(a));
        std::sort(quiz.begin(), quiz.end(), [](const QuizAnswer& x, const QuizAnswer& y) { return x.statement < y.statement; });
    }
}

void LearnerRecord::noteRating(Rating rating) {
    // The question's lines without the records' padding.
    std::string question;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = rating.question.find('\n', start);
        std::string line = rating.question.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // On a line of blanks only, find_last_not_of gives npos and npos + 1 wraps to 0, so the
        // whole line goes. Such an empty line is what shortQuestion takes as the paragraph break.
        line.erase(line.find_last_not_of(' ') + 1);
        question += (start > 0 ? "\n" : "") + line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    rating.question = std::move(question);
    auto it = std::find_if(ratings.begin(), ratings.end(),
                           [&](const Rating& r) { return r.record == rating.record && r.item == rating.item; });
    if (it != ratings.end()) {
        *it = std::move(rating);
    } else {
        ratings.push_back(std::move(rating));
    }
}

// With currentLesson 2 and lesson 5, the seconds all go to lesson 2, and lessons 2, 3 and 4 are
// finished. With currentLesson still -1 the seconds are dropped and only the position is set.
void LearnerRecord::followLesson(int lesson, double seconds, std::time_t now) {
    if (lesson < 0) return;
    const int largest = std::max(lesson, currentLesson);
    // Both the lesson left and the one entered need an element, since going back makes
    // currentLesson the larger of the two.
    if (static_cast<int>(lessons.size()) <= largest) lessons.resize(static_cast<std::size_t>(largest) + 1);
    if (currentLesson >= 0) {
        lessons[static_cast<std::size_t>(currentLesson)].seconds += seconds;
        // Moving on finishes the lessons left behind; going back (the script
        // changed, the learner started a lesson again) finishes none.
        for (int l = currentLesson; l < lesson; ++l) {
            auto& finished = lessons[static_cast<std::size_t>(l)].finished;
            if (finished.empty()) finished = utcStamp(now);
        }
    }
    currentLesson = lesson;
}

void LearnerRecord::finishCourse(std::time_t now) {
    if (currentLesson < 0) return;
    if (static_cast<int>(lessons.size()) <= currentLesson) lessons.resize(static_cast<std::size_t>(currentLesson) + 1);
    auto& finished = lessons[static_cast<std::size_t>(currentLesson)].finished;
    if (finished.empty()) finished = utcStamp(now);
}

int LearnerRecord::lessonsDone() const {
    int done = 0;
    // Starts at 1 because element 0, the opening, does not count as a lesson done.
    for (std::size_t l = 1; l < lessons.size(); ++l) {
        if (!lessons[l].finished.empty()) ++done;
    }
    return done;
}

int LearnerRecord::quizScore() const {
    return static_cast<int>(std::count_if(quiz.begin(), quiz.end(), [](const QuizAnswer& q) { return q.correct(); }));
}

double LearnerRecord::secondsSpent() const {
    double total = 0;
    for (const LessonEntry& l : lessons) total += l.seconds;
    return total;
}

const Rating* LearnerRecord::lowestRating() const {
    // The result points into ratings: use it before the next noteRating, which can move the
    // elements.
    auto it = std::min_element(ratings.begin(), ratings.end(),
                               [](const Rating& a, const Rating& b) { return a.rating < b.rating; });
    return it == ratings.end() ? nullptr : &*it;
}

const Rating* LearnerRecord::highestRating() const {
    // The first of the highest: max_element would give the last.
    const Rating* best = nullptr;
    for (const Rating& r : ratings) {
        if (!best || r.rating > best->rating) best = &r;
    }
    return best;
}

std::string withoutOuterBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string utcStamp(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return stamp;
}

std::string shortQuestion(const std::string& question) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = question.find('\n', start);
        lines.push_back(withoutOuterBlanks(
            std::string_view(question).substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::size_t first = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Ends up at the line after the last empty one: "Rate this:", "", "the pace", "of lesson
        // 2" gives "the pace of lesson 2".
        if (lines[i].empty()) first = i + 1;
    }
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        if (!out.empty()) out += ' ';
        out += lines[i];
    }
    return out;
}

}  // namespace sc
