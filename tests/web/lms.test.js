// The SCORM package in a learning-management system: scorm-again (a SCORM 1.2 and
// 2004 runtime that LMSs use) puts its API object on an LMS page around a frame
// that loads the package's launch page, and the demo walkthrough is typed into the
// frame. For both editions: the bookmark the LMS holds after each lesson is the
// native run's, the status goes from incomplete to completed, the suspend data
// stays under SCORM 1.2's 4,096 characters, and a reopened frame resumes from the
// LMS's data at the bookmark with the charts and the learner's record; the quiz
// goes as true-false interactions with its score (2004: the success status against
// a passing score, the lessons as objectives), and a relaunch after the end shows
// the completion screen with the learner's summary. A commit the LMS refuses stops the
// course with the save error; with no LMS the page says it plays on its own. Data
// the course cannot use (a bookmark past the script's end, suspend data cut short)
// is never written over unless the learner starts again; an updated course says
// so and keeps the answers; the learner's name, the exit and the session's time
// come and go as an LMS expects, and a reloaded course window says to relaunch.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { buildDir, launch, ownEnvironment, playerDir, serve, sourceDir } from "./harness.js";
import { parseKeyScript } from "./keyscript.js";

const kRuntime = path.join(sourceDir, "tests", "web", "node_modules", "scorm-again", "dist");
const kLmsPage = `<!doctype html>
<meta charset="utf-8">
<script src="scorm12.js"></script>
<script src="scorm2004.js"></script>
<body>
<script>
  // The LMS: a new API object with the data it holds for the learner.
  window.makeApi = (edition, held) => {
    const api = edition === "1.2" ? new Scorm12API({ logLevel: 5 }) : new Scorm2004API({ logLevel: 5 });
    if (held) api.loadFromJSON(held);
    // What the course sent, element by element (some are write-only for the course),
    // every location it sent over every session, and what the LMS kept at its last
    // commit it accepted.
    window.sent = {};
    window.locations = window.locations || [];
    window.committed = {};
    window.refuseCommits = false;
    window.answers = window.answers || [];
    const setName = edition === "1.2" ? "LMSSetValue" : "SetValue";
    const set = api[setName].bind(api);
    api[setName] = (element, value) => {
      const ok = set(element, value);
      if (String(ok) === "true") window.sent[element] = value;
      if (/^cmi[.](core[.]lesson_)?location$/.test(element)) window.locations.push(value);
      // The answers as the LMS's reports list them, over every session.
      const field = /^cmi[.]interactions[.][0-9]+[.](id|student_response|learner_response)$/.exec(element);
      if (String(ok) === "true" && field) {
        if (field[1] === "id") window.answers.push({ id: value });
        else window.answers[window.answers.length - 1].response = value;
      }
      return ok;
    };
    const commitName = edition === "1.2" ? "LMSCommit" : "Commit";
    const commit = api[commitName].bind(api);
    api[commitName] = (parameter) => {
      // An LMS whose commit is refused as the page goes (a synchronous request in page dismissal).
      if (window.refuseCommits) return "false";
      const ok = commit(parameter);
      if (String(ok) === "true") window.committed = { ...window.sent };
      return ok;
    };
    window.API = window.API_1484_11 = undefined;
    window[edition === "1.2" ? "API" : "API_1484_11"] = api;
    window.lms = api;
  };
  // The course in a frame of the LMS's page, or in a window of its own.
  window.openCourse = (edition, held) => {
    window.makeApi(edition, held);
    const frame = document.createElement("iframe");
    frame.id = "sco";
    frame.width = 800;
    frame.height = 600;
    frame.src = "index.html";
    document.body.appendChild(frame);
  };
  window.openPopup = (edition, held) => {
    window.makeApi(edition, held);
    window.open("index.html", "sco", "width=800,height=600");
  };
  window.closeCourse = () => document.getElementById("sco").remove();
</script>
`;
const kLessons = 7;
let work, server, browser;
const servers = {};

function lessonKeys(lesson) {
  return readFileSync(path.join(sourceDir, "tests", "demo", "screen", `${lesson}.keys`), "utf8");
}

function keysOf(from, to) {
  let keys = "";
  for (let lesson = from; lesson < to; ++lesson) keys += lessonKeys(lesson);
  return keys;
}

// The native headless run of `keys` in `stateDir`; its last snapshot.
function nativeRun(keys, stateDir) {
  const dir = mkdtempSync(path.join(work, "run-"));
  writeFileSync(path.join(dir, "keys"), keys);
  execFileSync(path.join(buildDir, "salescourse"), ["play", path.join(buildDir, "courses", "demo"), "--frontend",
    "headless", "--keys-file", path.join(dir, "keys"), "--state-dir", stateDir, "--screen-out", path.join(dir, "end.json")],
  { stdio: ["ignore", "ignore", "inherit"], env: ownEnvironment(dir) });
  return JSON.parse(readFileSync(path.join(dir, "end.json"), "utf8"));
}

// The bookmark of the native state folder: the script copy's entry record's record number.
function nativeBookmark(stateDir) {
  return readFileSync(path.join(stateDir, "LESSON.SCR")).subarray(2 * 19 + 14, 2 * 19 + 18).toString("latin1").trim();
}

// `salescourse package` of a built course in `edition`, unzipped into `folder` (which it makes), as an LMS unpacks it.
function unpackedPackage(course, edition, folder) {
  const zip = `${folder}.zip`;
  execFileSync(path.join(buildDir, "salescourse"), ["package", course, "-o", zip, "--scorm", edition, "--player", playerDir],
    { stdio: "ignore", env: ownEnvironment(work) });
  mkdirSync(folder);
  execFileSync("unzip", ["-q", zip, "-d", folder]);
  return folder;
}

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), "salescourse-lms-"));
  for (const edition of ["1.2", "2004"]) {
    const folder = unpackedPackage(path.join(buildDir, "courses", "demo"), edition, path.join(work, `package-${edition}`));
    servers[edition] = await serve(folder, {
      "/lms.html": kLmsPage,
      "/scorm12.js": readFileSync(path.join(kRuntime, "scorm12.js")),
      "/scorm2004.js": readFileSync(path.join(kRuntime, "scorm2004.js")),
    });
  }
  // A later version of the demo, in a folder of the same name (so the same manifest
  // identifier): one more page in the opening, so that every record after it moved.
  const sources = path.join(work, "demo-v2-sources");
  execFileSync("cp", ["-r", path.join(sourceDir, "courses", "demo"), sources]);
  const script = path.join(sources, "LESSON.script");
  const lines = readFileSync(script, "utf8").split("\n");
  const howto = lines.findIndex((line) => line.startsWith("page text=howto"));
  lines.splice(howto, 0, lines[howto]);
  writeFileSync(script, lines.join("\n"));
  const v2 = path.join(work, "v2", "demo");
  execFileSync(path.join(buildDir, "salescourse"), ["build", sources, "-o", v2], { stdio: "ignore", env: ownEnvironment(work) });
  const folder = unpackedPackage(v2, "1.2", path.join(work, "package-v2"));
  servers.v2 = await serve(folder, {
    "/lms.html": kLmsPage,
    "/scorm12.js": readFileSync(path.join(kRuntime, "scorm12.js")),
  });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  for (const s of Object.values(servers)) await s.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function courseFrame(page) {
  const frame = await (await page.waitForSelector("#sco")).contentFrame();
  await frame.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await frame.evaluate(() => window.salescourse.idle());
  await page.click("#sco");  // the learner's click: focus and sound
  return frame;
}

async function typeKeys(page, frame, keys) {
  for (const item of parseKeyScript(keys)) {
    if (item.snap) continue;
    await frame.evaluate(() => window.salescourse.idle());
    await page.keyboard.press(item.key);
  }
  await frame.evaluate(() => window.salescourse.idle());
}

// The interactions the course set in this session, by index: {id, type, ...}.
function interactionsOf(sent) {
  const out = [];
  for (const [element, value] of Object.entries(sent)) {
    const m = /^cmi[.]interactions[.]([0-9]+)[.](.+)$/.exec(element);
    if (m) (out[Number(m[1])] ||= {})[m[2]] = value;
  }
  return out.filter(Boolean);
}

const kFields = {
  "1.2": (sent, api) => ({ location: api.cmi.core.lesson_location, status: api.cmi.core.lesson_status,
    exit: sent["cmi.core.exit"], time: sent["cmi.core.session_time"], suspend: api.cmi.suspend_data }),
  "2004": (sent, api) => ({ location: api.cmi.location, status: api.cmi.completion_status, exit: sent["cmi.exit"],
    time: sent["cmi.session_time"], suspend: api.cmi.suspend_data }),
};
// What the LMS keeps for the next session, as its loadFromJSON takes it.
const kHeld = {
  "1.2": (f) => ({ core: { lesson_location: f.location, lesson_status: f.status, entry: "resume" }, suspend_data: f.suspend }),
  "2004": (f) => ({ location: f.location, completion_status: f.status, entry: "resume", suspend_data: f.suspend }),
};

for (const edition of ["1.2", "2004"]) {
  test(`SCORM ${edition}: the LMS holds the bookmark, the work and the status, and a new session resumes`, async (t) => {
    const lms = async () => page.evaluate(`(${kFields[edition]})(window.sent, window.lms)`);
    // After lesson 3, whose profile is in the learner's record only.
    const resumeAfter = 4;
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    try {
      await page.goto(servers[edition].url + "lms.html");
      await page.evaluate((e) => window.openCourse(e, null), edition);
      let frame = await courseFrame(page);
      assert.equal((await lms()).status, "incomplete", "incomplete from the first start");
      const bookmarks = new Set();
      let native = null;
      let longest = 0;
      for (let lesson = 0; lesson < kLessons; ++lesson) {
        await typeKeys(page, frame, lessonKeys(lesson));
        const stateDir = mkdtempSync(path.join(work, "state-"));
        nativeRun(keysOf(0, lesson + 1), stateDir);
        native = JSON.parse(readFileSync(path.join(stateDir, "results.json"), "utf8"));
        const held = await lms();
        assert.equal(held.location, nativeBookmark(stateDir), `the bookmark after lesson ${lesson}`);
        assert.ok(held.suspend.length < 4096, `the suspend data after lesson ${lesson}: ${held.suspend.length}`);
        assert.match(held.suspend, /^SC1;/);
        bookmarks.add(held.location);
        longest = Math.max(longest, held.suspend.length);
        if (lesson < kLessons - 1) assert.equal(held.status, "incomplete");
        if (lesson === resumeAfter - 1) {
          // The learner leaves mid-course; the LMS opens a new session with what it holds.
          await page.evaluate(() => window.closeCourse());
          // The frame's pagehide ends the session; what it sent last is then the LMS's.
          await page.waitForFunction(() => window.lms.isTerminated());
          const left = await lms();
          assert.equal(left.exit, "suspend");
          assert.notEqual(left.time, edition === "1.2" ? "00:00:00" : "PT0H0M0S", "the session's time is reported");
          await page.evaluate((e, h) => window.openCourse(e, h), edition, kHeld[edition](left));
          frame = await courseFrame(page);
          const shown = await frame.evaluate(() => window.salescourse.snapshot());
          assert.deepEqual(shown.screen, nativeRun("", stateDir).screen, "the new session resumes at the bookmark");
          assert.ok(shown.state.chartObjectives.some((line) => line.trim() !== ""), "with the charts");
        }
      }
      assert.ok(bookmarks.size >= 4, `a bookmark of its own for most lessons: ${[...bookmarks]}`);
      // The location is always written the same way: the plain record number, never "0004".
      const locations = await page.evaluate(() => window.locations);
      assert.ok(locations.length > 0 && locations.every((l) => /^[1-9][0-9]*$/.test(l)), `${locations}`);
      t.diagnostic(`bookmarks ${[...bookmarks].join(" ")}; the longest suspend data ${longest} characters`);
      assert.equal((await lms()).status, "completed", "completed when the course reaches its end");
      // One interaction an answer to a questionnaire item or a question (a question asked
      // again is answered again), the questionnaire's answers the digits the native run kept.
      const answers = await page.evaluate(() => window.answers);
      const ids = answers.map((a) => a.id);
      assert.ok(ids.every((id) => /^(record-\d+(-item-\d+)?|quiz-statement-\d+)$/.test(id)), `${ids}`);
      const items = answers.filter((a) => a.id.includes("-item-")).map((a) => a.response).join("");
      assert.equal(items, native.answerInputs.join(""), "the questionnaire's answers as typed");
      assert.ok(answers.some((a) => a.id.startsWith("record-") && !a.id.includes("-item-")), "the questions' answers too");
      t.diagnostic(`interactions: ${answers.map((a) => a.id + "=" + a.response).join(" ")}`);
      // The learner's record came through the session boundary: the profile of the first session.
      const final = await lms();
      const profile = final.suspend.split(";").find((part) => part.startsWith("p="));
      assert.match(profile || "", /555-0142/, "the profile's entries of the first session are kept");
      // The quiz (answered in the second session) as true-false interactions with the key, and its score.
      const sent = await page.evaluate(() => window.sent);
      const quiz = interactionsOf(sent).filter((i) => i.type === "true-false");
      const truth = edition === "1.2" ? { T: "t", F: "f" } : { T: "true", F: "false" };
      const response = edition === "1.2" ? "student_response" : "learner_response";
      assert.deepEqual(quiz.map((i) => [i.id, i["correct_responses.0.pattern"], i[response], i.result]),
        native.quiz.answers.map((a) => [`quiz-statement-${a.statement}`, truth[a.key], truth[a.answer],
          a.correct ? "correct" : edition === "1.2" ? "wrong" : "incorrect"]));
      assert.ok(native.quiz.answers.some((a) => !a.correct), "a wrong answer among them");
      const score = edition === "1.2" ? "cmi.core.score." : "cmi.score.";
      assert.deepEqual([sent[score + "raw"], sent[score + "min"], sent[score + "max"]],
        [String(native.quiz.score), "0", String(native.quiz.statements)]);
      if (edition === "2004") {
        assert.equal(sent["cmi.score.scaled"], String(native.quiz.score / native.quiz.statements));
        assert.equal(sent["cmi.success_status"], undefined, "no passing score: no success status");
        const objectives = [];
        for (let n = 0; sent[`cmi.objectives.${n}.id`] !== undefined; ++n) {
          objectives.push([sent[`cmi.objectives.${n}.id`], sent[`cmi.objectives.${n}.completion_status`]]);
        }
        assert.deepEqual(objectives, [1, 2, 3, 4, 5, 6].map((l) => [`lesson-${l}`, "completed"]));
      }
      // A relaunch after the end shows the completion screen, as the desktop does.
      await page.evaluate(() => window.closeCourse());
      await page.waitForFunction(() => window.lms.isTerminated());
      const ended = await lms();
      await page.evaluate((e, h) => window.openCourse(e, h), edition, kHeld[edition](ended));
      frame = await courseFrame(page);
      const completedScreen = (await frame.evaluate(() => window.salescourse.snapshot())).rows.join("\n");
      assert.match(completedScreen, /You completed/);
      // The learner's summary there is the record's, kept over both sessions.
      await page.keyboard.press(" ");
      await frame.evaluate(() => window.salescourse.idle());
      const summary = (await frame.evaluate(() => window.salescourse.snapshot())).rows.join("\n");
      assert.match(summary, /Lessons done: +6 of 6/);
      assert.match(summary, new RegExp(`Quiz: +${native.quiz.score} of ${native.quiz.statements} right`));
      assert.match(summary, /Lowest rating: +2 of 5: I can name two benefits/);
      // R goes back to the last lesson: the LMS's work is then no longer a completed course's.
      await page.keyboard.press(" ");
      await page.keyboard.press("r");
      await frame.evaluate(() => window.salescourse.idle());
      assert.doesNotMatch((await lms()).suspend, /;k=/);
      assert.match(ended.suspend, /;k=\d{4}-\d\d-\d\d;/);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test("SCORM 2004: the success status against the course's passing score, once every statement is answered", async () => {
  // The demo with a passing score of every statement right, which the walkthrough's quiz (one wrong) misses.
  const sources = mkdtempSync(path.join(work, "passing-"));
  execFileSync("cp", ["-r", path.join(sourceDir, "courses", "demo"), path.join(sources, "demo")]);
  const toml = path.join(sources, "demo", "course.toml");
  writeFileSync(toml, "passingScore = 5\n" + readFileSync(toml, "utf8"));
  const built = path.join(sources, "built", "demo");
  execFileSync(path.join(buildDir, "salescourse"), ["build", path.join(sources, "demo"), "-o", built],
    { stdio: "ignore", env: ownEnvironment(work) });
  const folder = unpackedPackage(built, "2004", path.join(sources, "package"));
  const server = await serve(folder, { "/lms.html": kLmsPage, "/scorm2004.js": readFileSync(path.join(kRuntime, "scorm2004.js")) });
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.goto(server.url + "lms.html");
    await page.evaluate(() => window.openCourse("2004", null));
    const frame = await courseFrame(page);
    const quiz = lessonKeys(4);
    // Part of the quiz: no success status yet.
    await typeKeys(page, frame, keysOf(0, 4) + quiz.slice(0, quiz.indexOf("{snap:quiz-wrong}")));
    assert.equal(await page.evaluate(() => window.sent["cmi.success_status"]), undefined);
    await typeKeys(page, frame, quiz.slice(quiz.indexOf("{snap:quiz-wrong}")));
    const sent = await page.evaluate(() => window.sent);
    assert.deepEqual([sent["cmi.score.raw"], sent["cmi.score.max"], sent["cmi.success_status"]], ["4", "5", "failed"]);
  } finally {
    await context.close();
    await server.close();
  }
});

test("a commit the LMS refuses stops the course with the save error", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.goto(servers["1.2"].url + "lms.html");
    await page.evaluate(() => window.openCourse("1.2", null));
    const frame = await courseFrame(page);
    await page.evaluate(() => { window.lms.LMSCommit = () => "false"; });
    await typeKeys(page, frame, lessonKeys(0));
    const status = await frame.$eval("#status", (line) => [line.getAttribute("role"), line.textContent]);
    assert.equal(status[0], "alert");
    assert.match(status[1], /Your work could not be saved \(the learning-management system did not keep it/);
  } finally {
    await context.close();
  }
});

test("with no LMS around it the package plays on its own and says so", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.goto(servers["2004"].url + "index.html");
    await page.waitForFunction(() => window.Module && window.Module.calledRun);
    await page.evaluate(() => window.salescourse.idle());
    assert.match(await page.$eval("#status", (line) => line.textContent), /no learning-management system found/);
    assert.equal((await page.evaluate(() => window.salescourse.snapshot())).program, "driver");
  } finally {
    await context.close();
  }
});

// A SCORM 1.2 session in a new browser context: the LMS page of `server` opened with
// `held`, the course's frame ready; run(page, frame) is the test's.
async function session(server, held, run) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.goto(server.url + "lms.html");
    await page.evaluate((h) => window.openCourse("1.2", h), held);
    return await run(page, await courseFrame(page));
  } finally {
    await context.close();
  }
}

// What the LMS keeps of a 1.2 session once the frame has gone: {location, status, suspend}.
async function leave(page) {
  await page.evaluate(() => window.closeCourse());
  await page.waitForFunction(() => window.lms.isTerminated());
  return page.evaluate(() => ({ location: window.lms.cmi.core.lesson_location, status: window.lms.cmi.core.lesson_status,
    suspend: window.lms.cmi.suspend_data, exit: window.committed["cmi.core.exit"],
    time: window.committed["cmi.core.session_time"] }));
}

const screenText = (frame) => frame.evaluate(() => window.salescourse.snapshot().rows.join("\n"));

// The learner's work after the opening and lessons 1 and 2, as the LMS holds it.
async function workAfterLesson2() {
  return session(servers["1.2"], null, async (page, frame) => {
    await typeKeys(page, frame, keysOf(0, 3));
    return leave(page);
  });
}

test("data from the LMS that the course cannot use is never written over, unless the learner starts again", async () => {
  const real = await workAfterLesson2();
  assert.match(real.suspend, /^SC1;n=/);
  const cases = [
    { why: "a bookmark past the script's end", location: "9999", suspend: real.suspend },
    { why: "suspend data cut short", location: real.location, suspend: real.suspend.slice(0, 300) },
    { why: "suspend data of no player", location: real.location, suspend: "{\"answers\": []}" },
    { why: "a bookmark that is no number", location: "p. 4", suspend: real.suspend },
  ];
  for (const c of cases) {
    const held = kHeld["1.2"]({ location: c.location, status: "incomplete", suspend: c.suspend });
    // The learner is told, and stops: the LMS keeps its data, however the page goes.
    const kept = await session(servers["1.2"], held, async (page, frame) => {
      assert.match(await screenText(frame), /cannot be used by this course/, c.why);
      await page.keyboard.press("Escape");
      await frame.waitForFunction(() => /It is kept as it is/.test(document.getElementById("status").textContent));
      const sent = await page.evaluate(() => window.sent);
      assert.equal(sent["cmi.core.lesson_location"], undefined, c.why);
      assert.equal(sent["cmi.suspend_data"], undefined, c.why);
      return leave(page);
    });
    assert.equal(kept.location, c.location, c.why);
    assert.equal(kept.suspend, c.suspend, c.why);
  }
  // Starting again replaces the LMS's data only then, with a new course's.
  const held = kHeld["1.2"]({ location: "9999", status: "incomplete", suspend: real.suspend });
  const fresh = await session(servers["1.2"], held, async (page, frame) => {
    await page.keyboard.press(" ");
    await frame.evaluate(() => window.salescourse.idle());
    const stateDir = mkdtempSync(path.join(work, "state-"));
    assert.deepEqual((await frame.evaluate(() => window.salescourse.snapshot())).rows, nativeRun("", stateDir).rows,
      "the course from its beginning");
    await typeKeys(page, frame, lessonKeys(0));
    return leave(page);
  });
  const stateDir = mkdtempSync(path.join(work, "state-"));
  nativeRun(lessonKeys(0), stateDir);
  assert.equal(fresh.location, nativeBookmark(stateDir));
  assert.notEqual(fresh.suspend, real.suspend);
});

test("an updated course in the LMS says it changed, keeps the answers and starts the lesson from the beginning", async () => {
  const v1 = await workAfterLesson2();
  // The work as an older player wrote it (no length, no digest, no end mark): its
  // bookmark, inside a command of the new script, tells the change.
  const older = { ...v1, suspend: v1.suspend.replace(/;n=[0-9]+/, "").replace(/;d=.*$/, "") };
  await session(servers.v2, kHeld["1.2"](older), async (page, frame) => {
    assert.match(await screenText(frame), /has changed since you last played it/, older.suspend);
  });
  const held = kHeld["1.2"](v1);
  await session(servers.v2, held, async (page, frame) => {
    assert.match(await screenText(frame), /has changed since you last played it/);
    assert.match(await screenText(frame), /Your answers are kept/);
    const answers = await frame.evaluate(() => window.salescourse.snapshot().state);
    assert.ok(answers.chartObjectives.some((line) => line.trim() !== ""), "the charts of version 1 are kept");
    // The fresh start is the LMS's from the notice on, so the notice comes once.
    const heldNow = await page.evaluate(() => window.lms.cmi.suspend_data);
    const section = (text, key) => text.split(";").find((part) => part.startsWith(key + "="));
    assert.notEqual(section(heldNow, "e"), section(v1.suspend, "e"), "the bookmark is the new start's");
    assert.equal(section(heldNow, "o"), section(v1.suspend, "o"), "with the charts");
    await page.keyboard.press(" ");
    await frame.evaluate(() => window.salescourse.idle());
    const shown = await frame.evaluate(() => window.salescourse.snapshot());
    const stateDir = mkdtempSync(path.join(work, "state-"));
    assert.deepEqual(shown.rows, nativeRun("", stateDir).rows, "the lesson from its beginning");
    // The new version's opening (one page more) plays through to its first bookmark.
    await typeKeys(page, frame, lessonKeys(0) + " ");
    const now = await page.evaluate(() => window.lms.cmi.core.lesson_location);
    assert.notEqual(now, v1.location);
    assert.match(await page.evaluate(() => window.lms.cmi.suspend_data), /^SC1;n=/);
    assert.equal((await frame.evaluate(() => window.salescourse.snapshot())).ended, "waiting-for-key");
  });
});

test("the learner's name comes from the LMS, Last, First, over the learner settings", async () => {
  for (const [edition, held, first, last] of [
    ["1.2", { core: { student_name: "Reyes, Dana" } }, "Dana", "Reyes"],
    ["2004", { learner_name: "  Okafor ,  Chidi Ben " }, "Chidi Ben", "Okafor"],
  ]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    try {
      await page.goto(servers[edition].url + "lms.html");
      await page.evaluate((e, h) => window.openCourse(e, h), edition, held);
      const frame = await courseFrame(page);
      const state = (await frame.evaluate(() => window.salescourse.snapshot())).state;
      assert.deepEqual([state.learnerFirstName, state.learnerLastName], [first, last], edition);
    } finally {
      await context.close();
    }
  }
});

test("every commit reports the exit and the session's time, so a refused last commit loses nothing", async () => {
  await session(servers["1.2"], null, async (page, frame) => {
    await typeKeys(page, frame, lessonKeys(0));
    const before = await page.evaluate(() => window.committed);
    // The LMS refuses the commit the page makes as it goes.
    await page.evaluate(() => { window.refuseCommits = true; });
    const left = await leave(page);
    assert.equal(left.exit, "suspend");
    assert.match(left.time, /^\d{4}:\d\d:\d\d(\.\d\d)?$/);
    assert.notEqual(left.time, "0000:00:00.00");
    assert.equal(before["cmi.core.lesson_location"], left.location, "the last commit the LMS took has the bookmark");
  });
});

test("a course window reloaded after its LMS session ended says to launch it again from the LMS", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.goto(servers["1.2"].url + "lms.html");
    const opened = new Promise((resolve) => page.once("popup", resolve));
    await page.evaluate(() => window.openPopup("1.2", null));
    const popup = await opened;
    await popup.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
    await popup.evaluate(() => window.salescourse.idle());
    await popup.reload();
    await popup.waitForFunction(() => /launch the course again from the learning-management system/
      .test(document.getElementById("status").textContent));
    assert.equal(await popup.$eval("#status", (line) => line.getAttribute("role")), "alert");
  } finally {
    await context.close();
  }
});
