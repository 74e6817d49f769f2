// The player: loads the course's files, mounts the learner's state, starts the
// engine (salescourse.js) and connects it to the page's screen, keys, sound,
// state and printed sheets. window.salescourse is the handle for tests and tools.
import * as screen from "./screen.js";
import * as keys from "./keys.js";
import * as sound from "./sound.js";
import * as state from "./state.js";
import * as sheets from "./sheets.js";
import * as status from "./status.js";
import * as reader from "./reader.js";
import * as contrast from "./contrast.js";
import * as lms from "./lms.js";
import * as keybar from "./keybar.js";
import * as siteFiles from "./site_files.js";
import * as offline from "./offline.js";
import * as engineBuild from "./engine.js";

const kCourseFolder = "/course";
const kSavedWork = "/saved-work.txt";  // the work the learning-management system holds
let courseTitle = "";  // as files.json names the course

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + ": " + response.status + " " + response.statusText);
  return new Uint8Array(await response.arrayBuffer());
}

// The learner's settings file the page's address names (?learner=FILE), from this site only.
function learnerUrl() {
  const name = new URLSearchParams(location.search).get("learner");
  if (!name) return null;
  const url = new URL(name, location.href);
  if (url.origin !== location.origin) throw new Error("the learner's settings must come from this site");
  return url.href;
}

async function loadCourse(FS) {
  const listText = new TextDecoder().decode(await siteFiles.fetchSiteFile("course/files.json", false));
  const list = siteFiles.readFileList(listText);
  FS.mkdirTree(kCourseFolder);
  await Promise.all(list.files.map(async (name) => {
    FS.writeFile(kCourseFolder + "/" + name, await siteFiles.fetchSiteFile("course/" + encodeURIComponent(name)));
  }));
  const learner = learnerUrl();
  const learnerFile = learner ? siteFiles.learnerFile(learner) : "";
  if (learner) {
    FS.mkdirTree(learnerFile.replace(/\/[^/]*$/, ""));
    FS.writeFile(learnerFile, await fetchBytes(learner));
  }
  return { title: list.title, learner: learnerFile, lms: list.lms, id: list.id };
}

// Alt+Enter: full screen as screen.js lays it out (the key bar's button does the same).
function toggleFullScreen() {
  screen.toggleFullScreen();
}

let started = false;
function firstInput() {
  if (started) return;
  started = true;
  sound.unlock();
  status.playing();
}

const Module = {
  arguments: [],
  noInitialRun: false,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  preRun: [() => {
    Module.addRunDependency("course");
    (async () => {
      await state.lock(() => status.stopped("This course is open in another tab or window of this browser: " +
        "go on there, or close it and the course starts here."));
      const course = await loadCourse(Module.FS);
      // In a learning-management system the work is its, and the state folder only the engine's.
      const held = course.lms ? lms.start(course.lms) : null;
      state.forCourse(course.id);
      if (held) Module.FS.mkdirTree(state.stateFolder());
      else await state.mount(Module.FS, Module.IDBFS, kCourseFolder);
      Module.arguments.push(kCourseFolder, state.stateFolder());
      if (course.learner || held) Module.arguments.push(course.learner);
      if (held) {
        // The LMS's work and bookmark (either may be empty), which the engine puts in the state folder.
        if (held.suspendData) Module.FS.writeFile(kSavedWork, held.suspendData);
        // The learner's name as the LMS knows it, over the settings' for the fill-ins.
        Module.arguments.push(held.suspendData ? kSavedWork : "", held.location, held.learnerName);
      }
      status.ready(course.title, course.lms && !held ?
        " (no learning-management system found: playing on its own, your work kept in this browser)" : "");
      reader.courseTitle(course.title);
      courseTitle = course.title;
      Module.removeRunDependency("course");
      offline.keep();  // the site kept for playing offline, once the course has what it needs
    })().catch((error) => {
      keys.finish();
      status.stopped("The course cannot start: " + state.reason(error));
    });
  }],
  page: {
    draw: screen.draw,
    border: screen.border,
    cursor: screen.cursor,
    beep: sound.beep,
    stopped: (text) => {
      keys.finish();
      // A save the browser refused, whether the engine's or the page's: the one message of state.js.
      if (state.failureReason()) status.stopped(state.failureMessage());
      else if (text) status.stopped("The course stopped: " + text);
      else status.ended();
    },
    quit: (resume) => {
      keys.finish();
      status.saved(resume, lms.active() ? "when you launch the course again from your learning-management system"
        : "when you open this page again");
    },
    place: status.lesson,
    title: () => courseTitle,
    sheet: (bytes) => sheets.add(bytes, Module._sc_web_unicode_of),
    nextKey: keys.nextKey,
    asked: keybar.asked,
    read: (text) => reader.read(text, Module._sc_web_lesson),
    highContrast: () => {
      contrast.connect((on) => Module._sc_web_set_high_contrast(on ? 1 : 0));
      return contrast.on();
    },
    // 1: the state is kept (nothing changed, or the learning-management system took it,
    // which it does at once); 0: refused, the learner told; 2: saveState() is to write it.
    stateToSave: () => {
      if (lms.active()) {
        // null: the course has not started (the player's own screen asks first), so nothing is sent.
        const work = JSON.parse(Module.UTF8ToString(Module._sc_web_saved_work()));
        if (!work || (!work.error && lms.save(work))) return 1;
        keys.finish();
        status.stopped("Your work could not be saved (" + (work.error || lms.failureReason()) +
          "). The course has stopped; open it again to go on from your last saved place.");
        return 0;
      }
      // A refused save is answered, and told, by saveState().
      return state.failureReason() || state.changed(Module.FS) ? 2 : 1;
    },
    saveState: async () => {
      if (await state.save(Module.FS)) return 1;
      keys.finish();
      status.stopped(state.failureMessage());
      return 0;
    },
    completed: lms.complete,
    answer: lms.answer,
  },
};
window.Module = Module;

window.salescourse = {
  idle: keys.idle,
  snapshot: () => JSON.parse(Module.UTF8ToString(Module._sc_web_snapshot())),
  sheets: sheets.bytes,
  keysWaiting: keys.waiting,
};

window.addEventListener("pagehide", lms.finish);
screen.startFitting();
// The course's keys come to its text field over the screen (index.html).
const field = document.getElementById("typing");
keys.listen(field, (codePoint) => Module._sc_web_byte_of(codePoint), firstInput, toggleFullScreen);
keybar.start((code) => {
  firstInput();
  keys.type(code);
});
// A click anywhere on the page but on one of its controls gives the screen the keys.
document.addEventListener("click", (event) => {
  if (event.target instanceof Element && event.target.closest("button, a, input, select, textarea")) return;
  firstInput();
  field.focus();
});
// The Menu button opens the player's menu as Esc does, for the mouse and for touch;
// pressed, it leaves the keys with the screen.
const menuButton = document.getElementById("menu");
menuButton.addEventListener("mousedown", (event) => event.preventDefault());
menuButton.addEventListener("click", () => {
  firstInput();
  field.focus();
  keys.type(keys.kMenuKey);
});
// A click or a tap on the screen (the field over it) starts the course's sound as a key does.
field.addEventListener("click", firstInput);
// The line under the screen says so when the keys go elsewhere than the course.
field.addEventListener("focus", () => status.focus(true));
field.addEventListener("blur", () => status.focus(false));
field.focus();

if (engineBuild.suspends) {
  Module.instantiateWasm = engineBuild.instantiator((error) =>
    status.stopped("The course cannot start: " + state.reason(error)));
}
const engine = document.createElement("script");
engine.src = engineBuild.script;
engine.onerror = () => status.stopped("The course cannot start: " + engineBuild.script + " did not load.");
document.body.appendChild(engine);
