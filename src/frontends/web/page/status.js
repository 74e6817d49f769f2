// The line under the screen: the course title and how to start, then what the
// learner needs to know (the course ended, or stopped and why).
const line = document.getElementById("status");
let title = "";
let remark = "";  // what the learner should know all along (how the work is kept)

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

export function playing() { if (!line.classList.contains("alert")) show(title + remark); }
export function ended() { show(title + " - the course has ended."); }
export function stopped(text) { show(text, true); }
