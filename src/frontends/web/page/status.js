// The line under the screen: the course title and how to start, then what the
// learner needs to know (the course ended, or stopped and why).
const line = document.getElementById("status");
let title = "";
let remark = "";  // what the learner should know all along (how the work is kept)
let place = "";   // "Lesson 3 of 6: <name>", as the screen shown says
let playingNow = false;
let focused = true;  // the screen has the keyboard's focus

function show(text, alert = false) {
  line.textContent = text;
  line.classList.toggle("alert", alert);
  line.setAttribute("role", alert ? "alert" : "status");
}

export function ready(courseTitle, courseRemark = "") {
  title = courseTitle;
  remark = courseRemark;
  document.title = title + " - salescourse";
  show(title + remark + " - click the screen or press a key to start (this also turns on the sound).");
}

function showPlaying() {
  if (!playingNow || line.classList.contains("alert")) return;
  let text = title + (place ? " - " + place : "") + remark;
  if (!focused) text += " - the keys do not reach the course now: click the screen to go on.";
  show(text);
}

export function playing() {
  playingNow = true;
  showPlaying();
}
// Where the learner is, from the engine at each key wait.
export function lesson(text) {
  place = text;
  showPlaying();
}
// Whether the screen has the keyboard's focus, so the keys reach the course.
export function focus(on) {
  focused = on;
  showPlaying();
}
// The course's run is over: full screen, which has no room for this line, is left,
// so the learner reads why.
function over(text, alert = false) {
  playingNow = false;
  show(text, alert);
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
}
export function ended() {
  over(title + " - the course has ended.");
}
// Save and quit: the work is kept, and the learner is told how to come back.
export function saved(resume, comeBack) {
  over(title + " - your work is saved. You will resume at " + (resume || "your bookmark") + " " + comeBack + ".");
}
export function stopped(text) {
  over(text, true);
}
