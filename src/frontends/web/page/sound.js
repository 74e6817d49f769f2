// The PC speaker's beep as a WebAudio tone. Browsers allow sound only after the
// learner's first click or key, which unlock() is called for. Making the audio
// context takes tens of milliseconds, so it is made while the page is idle after
// loading (suspended, as browsers start one made without the learner's gesture),
// and the first key only resumes it.
const kFrequency = 800;
const kSeconds = 0.25;
let audio = null;

function create() {
  if (audio) return;
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (AudioContextClass) audio = new AudioContextClass();
}

if (window.requestIdleCallback) window.requestIdleCallback(create, { timeout: 2000 });
else setTimeout(create, 500);

export function unlock() {
  create();
  if (audio && audio.state === "suspended") audio.resume();
}

export function beep() {
  if (!audio || audio.state !== "running") return;
  const tone = audio.createOscillator();
  const level = audio.createGain();
  tone.type = "square";
  tone.frequency.value = kFrequency;
  level.gain.value = 0.1;
  tone.connect(level).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + kSeconds);
}
