// The PC speaker's beep as a WebAudio tone. Browsers allow sound only after the
// learner's first click or key, which unlock() is called for.
const kFrequency = 800;
const kSeconds = 0.25;
let audio = null;

export function unlock() {
  if (!audio) {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    audio = new AudioContextClass();
  }
  if (audio.state === "suspended") audio.resume();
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
