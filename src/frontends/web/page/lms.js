// The learning-management system (LMS) around the page, when the site is a SCORM
// package (course/files.json names the edition): its API object found as the
// standard says, the learner's bookmark and work read from it at the start and
// sent back with a commit at every save, the course's status and the session's
// time reported at every commit, the session ended when the page goes. The learner's
// record goes to the LMS's own elements too: the quiz as true-false interactions,
// its score, and in SCORM 2004 the success status and each lesson as an objective. The work is the state
// folder as suspend data (the engine's encoding, docs/lms.md); the browser's own
// storage is not used then.

const kEditions = {
  "scorm-1.2": {
    apiName: "API", initialize: "LMSInitialize", terminate: "LMSFinish", getValue: "LMSGetValue",
    setValue: "LMSSetValue", commit: "LMSCommit", lastError: "LMSGetLastError", errorString: "LMSGetErrorString",
    location: "cmi.core.lesson_location", status: "cmi.core.lesson_status", exit: "cmi.core.exit",
    sessionTime: "cmi.core.session_time", entry: "cmi.core.entry", normalExit: "", name: "cmi.core.student_name",
    notStarted: ["", "not attempted"], time: scorm12Time,
    response: "student_response", when: "time", truth: { T: "t", F: "f" }, wrong: "wrong",
  },
  "scorm-2004": {
    apiName: "API_1484_11", initialize: "Initialize", terminate: "Terminate", getValue: "GetValue",
    setValue: "SetValue", commit: "Commit", lastError: "GetLastError", errorString: "GetErrorString",
    location: "cmi.location", status: "cmi.completion_status", exit: "cmi.exit",
    sessionTime: "cmi.session_time", entry: "cmi.entry", normalExit: "normal", name: "cmi.learner_name",
    notStarted: ["", "not attempted", "unknown"], time: scorm2004Time,
    response: "learner_response", when: "timestamp", truth: { T: "true", F: "false" }, wrong: "incorrect",
  },
};

// SCORM 1.2's CMITimespan: HHHH:MM:SS.SS.
function scorm12Time(ms) {
  const cs = Math.round(ms / 10);
  const pad = (n, w) => String(n).padStart(w, "0");
  return `${pad(Math.min(9999, Math.floor(cs / 360000)), 4)}:${pad(Math.floor(cs / 6000) % 60, 2)}:` +
    `${pad(Math.floor(cs / 100) % 60, 2)}.${pad(cs % 100, 2)}`;
}

// SCORM 2004's timeinterval (ISO 8601): PT#H#M#S.
function scorm2004Time(ms) {
  const cs = Math.round(ms / 10);
  return `PT${Math.floor(cs / 360000)}H${Math.floor(cs / 6000) % 60}M${(cs % 6000) / 100}S`;
}

// The API object: in this window or a parent (at most 500 levels up), then in the
// opener and its parents, as the standard's search does.
function findIn(win, name) {
  for (let tries = 0; win && tries <= 500; ++tries) {
    try {
      if (win[name]) return win[name];
    } catch {
      return null;  // a parent of another origin: the search ends there
    }
    if (!win.parent || win.parent === win) break;
    win = win.parent;
  }
  return null;
}

let api = null;
let edition = null;
let sent = null;          // the work the LMS holds, as last committed
let completed = false;
let finished = false;
let failure = null;
let answersToCommit = false;
let recordSent = "";       // the score and the lessons' completion as last set
const quizSent = new Map();  // statement to the answer sent in this session
const startedAt = Date.now();

function call(name, ...args) { return String(api[edition[name]](...args)); }
function error() {
  const code = call("lastError");
  if (code === "0" || code === "") return null;
  return `error ${code}: ${call("errorString", code)}`;
}

// Every commit carries the session's time and the exit ("suspend" until the course
// is done), so a last commit the LMS refuses as the page goes loses nothing.
function commit() {
  call("setValue", edition.sessionTime, edition.time(Date.now() - startedAt));
  call("setValue", edition.exit, completed ? edition.normalExit : "suspend");
  return call("commit", "") === "true";
}

// Looks for the LMS of the site's edition (`runtime`, e.g. "scorm-1.2") and opens
// the session; null when there is none (the page then plays standalone), else
// {location, suspendData, learnerName} of what the LMS holds ("" when nothing).
export function start(runtime) {
  edition = kEditions[runtime];
  if (!edition) return null;
  api = findIn(window, edition.apiName) || (window.opener && findIn(window.opener, edition.apiName));
  if (!api) return null;
  if (call("initialize", "") !== "true") {
    // Most often a course window reloaded: the LMS ended its session as the page went.
    throw new Error("the learning-management system has no session open for it (" + (error() || "no reason given") +
      "). Close this window and launch the course again from the learning-management system");
  }
  const held = { location: call("getValue", edition.location), suspendData: call("getValue", "cmi.suspend_data"),
    learnerName: call("getValue", edition.name) };
  const status = call("getValue", edition.status);
  completed = status === "completed" || status === "passed";
  if (edition.notStarted.includes(status)) {
    call("setValue", edition.status, "incomplete");
    commit();
  }
  sent = held;
  return held;
}

export function active() { return api !== null; }

// Sends the work when it changed, with a commit; false (the reason in failureReason())
// when the LMS refused it.
export function save(work) {
  if (failure) return false;
  if (!api || finished) return true;
  if (!answersToCommit && sent && work.location === sent.location && work.suspendData === sent.suspendData &&
      !recordChanged(work.record)) return true;
  sendRecord(work.record);
  const ok = call("setValue", edition.location, work.location) === "true" &&
    call("setValue", "cmi.suspend_data", work.suspendData) === "true" &&
    commit();
  if (!ok) {
    failure = "the learning-management system did not keep it: " + (error() || "no reason given");
    return false;
  }
  sent = work;
  answersToCommit = false;
  return true;
}

// What the record adds to the LMS's own elements now, as one text: nothing new to send when it is the last one's.
function recordState(record) {
  if (!record) return "";
  const quiz = record.quiz.filter((a) => quizSent.get(a.statement) !== a.answer);
  return JSON.stringify([quiz, record.score, record.answered, record.lessons]);
}
function recordChanged(record) { return record && recordState(record) !== recordSent; }

function set(element, value) { return call("setValue", element, String(value)) === "true"; }

// The learner's record in the LMS's own elements: each quiz answer not sent yet as a
// true-false interaction with the answer key's response and the result, the quiz's
// score once a statement is answered (2004: scaled, and passed or failed against the
// course's passing score once every statement is), and in 2004 each lesson's
// completion as an objective. These are reports, as the answers' interactions are:
// an LMS that refuses one (not every LMS keeps interactions or objectives) loses
// that report only, never the learner's work, which the suspend data holds.
function sendRecord(record) {
  if (!record || !recordChanged(record)) return;
  const is12 = edition.apiName === "API";
  for (const a of record.quiz) {
    if (quizSent.get(a.statement) === a.answer) continue;
    const at = `cmi.interactions.${call("getValue", "cmi.interactions._count") || "0"}.`;
    const ok = set(at + "id", `quiz-statement-${a.statement}`) && set(at + "type", "true-false") &&
      set(at + "correct_responses.0.pattern", edition.truth[a.key]) &&
      set(at + edition.response, edition.truth[a.answer]) &&
      set(at + "result", a.answer === a.key ? "correct" : edition.wrong) &&
      set(at + edition.when, timeOfDay()) &&
      (is12 || !a.text || set(at + "description", a.text.slice(0, 250)));
    if (ok) quizSent.set(a.statement, a.answer);
  }
  if (record.answered > 0 && record.statements > 0) {
    const score = is12 ? "cmi.core.score." : "cmi.score.";
    // SCORM 1.2's raw score is at most 100: a longer quiz is reported in percent.
    const percent = is12 && record.statements > 100;
    set(score + "min", 0);
    set(score + "max", percent ? 100 : record.statements);
    set(score + "raw", percent ? Math.round(record.score / record.statements * 100) : record.score);
    if (!is12) {
      set("cmi.score.scaled", Math.round(record.score / record.statements * 10000) / 10000);
      if (record.passingScore !== null && record.answered >= record.statements) {
        set("cmi.success_status", record.score >= record.passingScore ? "passed" : "failed");
      }
    }
  }
  if (!is12) {
    for (let n = 0; n < record.lessons.length; ++n) {
      if (set(`cmi.objectives.${n}.id`, `lesson-${n + 1}`)) set(`cmi.objectives.${n}.completion_status`, record.lessons[n]);
    }
  }
  recordSent = recordState(record);
}

// The time of day as the edition writes an interaction's time.
function timeOfDay() {
  const now = new Date();
  if (edition.apiName === "API") return now.toTimeString().slice(0, 8);
  return new Date(now.getTime() - now.getTimezoneOffset() * 60000).toISOString().slice(0, 19);
}

// A learner's answer as a new interaction (committed with the next save): `id` names
// the script record, `answer` is the key or digit as typed.
export function answer(id, given) {
  if (!api || finished || failure) return;
  const n = call("getValue", "cmi.interactions._count") || "0";
  const at = `cmi.interactions.${n}.`;
  call("setValue", at + "id", id);
  call("setValue", at + "type", "fill-in");
  call("setValue", at + edition.response, given);
  call("setValue", at + edition.when, timeOfDay());
  answersToCommit = true;
}

// The course reached its end.
export function complete() {
  if (!api || finished) return;
  completed = true;
  call("setValue", edition.status, "completed");
  commit();
}

// Ends the session: the time spent, "suspend" when the course is not done.
export function finish() {
  if (!api || finished) return;
  finished = true;
  commit();
  call("terminate", "");
}

export function failureReason() { return failure; }
