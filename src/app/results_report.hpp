#pragma once
// The trainer's report over a team: `salescourse results` reads the learners'
// state folders (each given, or every one inside a folder given) and writes a row
// for each learner - name and company, lessons done, the completed date, the quiz
// score, each self-rating, the time spent - as a table on standard output, CSV,
// JSON, or one self-contained HTML page with SVG charts (no script, nothing fetched).
//
// The folders are only read: no lock is taken (a folder a learner is playing in is
// read as it stands; its files are always replaced whole) and nothing is written
// into them. A file that cannot be read is a line of the report naming it, never
// the end of the report.

#include <optional>
#include <string>
#include <vector>

#include "state/learner_record.hpp"

namespace sc {

struct LearnerResults {
    std::string folder;        // the state folder, as found
    std::string name, company;  // UTF-8: the learner's settings' names, else the folder's name
    LearnerRecord record;      // texts code page 437, as results.json keeps them
    std::string completed;     // "YYYY-MM-DD", or empty while the course is not completed
    int lessonsDone() const;
};

struct ReportProblem {
    std::string file;
    std::string reason;
};

struct TeamResults {
    std::vector<LearnerResults> learners;
    std::vector<ReportProblem> problems;
};

// Reads every learner's state folder under `paths`: a path is a state folder when it
// holds results.json, completed.json or a run's lock file, else each folder inside
// it that is one (in name order).
TeamResults readTeamResults(const std::vector<std::string>& paths);

std::string teamTable(const TeamResults& team);
std::string teamCsv(const TeamResults& team);
std::string teamJson(const TeamResults& team);
std::string teamHtml(const TeamResults& team);

struct ResultsOptions {
    std::vector<std::string> folders;
    std::string csvFile, jsonFile, htmlFile;
};

// The `results` command: the table on standard output when no file is named. Exit
// status 0, or 1 when a report file cannot be written.
int resultsCommand(const ResultsOptions& options);

}  // namespace sc
