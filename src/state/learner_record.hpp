#pragma once
// What the learner did that the course state block keeps nowhere: the entries of
// the profile and the situation factors, the quiz's answers with the answer key's
// verdicts, the questionnaires' ratings, the call sheet, and the time spent in each
// lesson. The programs note their entries here when they have them; no program
// reads them back, so the course plays as it always did. results.json keeps the
// record beside the block's result fields; the learner's summary and the trainer's
// report read it. Texts are code page 437, as everywhere inside.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

// One field of a form as the learner left it: its label (without marks and the
// colon) and what was typed, its lines joined by a blank.
struct FormEntry {
    std::string label;
    std::string entry;
    friend bool operator==(const FormEntry&, const FormEntry&) = default;
};

// A section of the situation factors: taken up (answered) or declined.
struct SituationSectionEntries {
    std::string heading;
    bool answered = false;
    std::vector<FormEntry> items;
    friend bool operator==(const SituationSectionEntries&, const SituationSectionEntries&) = default;
};

// A statement of the quiz and the learner's answer, T or F, with the answer key's.
struct QuizAnswer {
    int statement = 0;  // from 1
    std::string text;
    char answer = 'T';
    char key = 'T';
    bool correct() const { return answer == key; }
    friend bool operator==(const QuizAnswer&, const QuizAnswer&) = default;
};

// A question of a questionnaire and the learner's rating, on the scale of its choices.
struct Rating {
    long record = 0;  // the script record of the questionnaire
    int item = 0;     // its question, from 1
    std::string question;
    int rating = 0;
    int lowest = 1, highest = 5;  // the choices' range
    friend bool operator==(const Rating&, const Rating&) = default;
};

// The call planning sheet the learner was given: its title, who it was for, and
// whether it was printed or shown on the screen.
struct CallSheetEntry {
    std::string title;
    std::string forLearner;
    bool printed = false;
    friend bool operator==(const CallSheetEntry&, const CallSheetEntry&) = default;
};

// A lesson's time on the course's clock and when it was first finished (UTC,
// "YYYY-MM-DDTHH:MM:SSZ"; empty while it is not). Lesson 0 is the opening.
struct LessonEntry {
    double seconds = 0;
    std::string finished;
    friend bool operator==(const LessonEntry&, const LessonEntry&) = default;
};

struct LearnerRecord {
    // The learner's names as the settings gave them at the last save, for the
    // trainer's report (the block's own name fields come from the settings at every start).
    std::string learnerFirstName, learnerLastName, companyName;
    std::vector<FormEntry> profile;
    std::vector<SituationSectionEntries> situation;
    std::vector<QuizAnswer> quiz;  // by statement, the latest answer of each
    int quizStatements = 0;        // how many statements the answer key has
    std::vector<Rating> ratings;
    std::optional<CallSheetEntry> callSheet;
    std::vector<LessonEntry> lessons;  // element n: lesson n, 0 the opening
    int lessonCount = 0;               // the script's lessons (its bookmarks)
    int currentLesson = -1;            // where the course's clock counts now; -1 before the first lesson is known

    friend bool operator==(const LearnerRecord&, const LearnerRecord&) = default;

    // The quiz's answer to `statement` (from 1) of `statements`; a later answer replaces it.
    void noteQuizAnswer(int statement, int statements, std::string text, char answer, char key);
    // A questionnaire's rating; the same question answered again replaces it.
    void noteRating(Rating rating);

    // The course's clock moved on by `seconds` in the current lesson, and the learner
    // is now in `lesson`: a lesson left for a later one is finished at `now`.
    void followLesson(int lesson, double seconds, std::time_t now);
    // The course reached its end at `now`: the current lesson is finished.
    void finishCourse(std::time_t now);

    // Lessons 1 to lessonCount finished.
    int lessonsDone() const;
    int quizScore() const;
    double secondsSpent() const;
    // The lowest and highest rating (the first of equal ones); nullptr without ratings.
    const Rating* lowestRating() const;
    const Rating* highestRating() const;
};

// The text without the blanks at its ends: a record's padding is no part of an entry.
std::string withoutOuterBlanks(std::string_view text);

// "2027-01-03T21:30:00Z" for `when`.
std::string utcStamp(std::time_t when);

// A rating's question in short: its last paragraph (the lines after its last
// empty line, where a course leads each question in with the same words), the
// lines joined by blanks.
std::string shortQuestion(const std::string& question);

}  // namespace sc
