// High contrast: the screen's colours mapped to black, white and one accent by
// the engine (web/high_contrast.hpp). On when the browser asks for more contrast
// (prefers-contrast: more) unless the page's address says ?contrast=high or
// ?contrast=normal; the "High contrast" button turns it on and off either way.
const button = document.getElementById("contrast");
const query = window.matchMedia("(prefers-contrast: more)");
let chosen = null;  // the learner's choice by the button or the address, else the browser's
let apply = () => {};

function fromAddress() {
  const value = new URLSearchParams(location.search).get("contrast");
  return value === "high" ? true : value === "normal" ? false : null;
}

export function on() { return chosen ?? query.matches; }

function show() {
  button.setAttribute("aria-pressed", String(on()));
  document.body.classList.toggle("high-contrast", on());
  apply(on());
}

// `setHighContrast(on)` tells the engine of each change from now on; the engine
// asks on() itself as it starts.
export function connect(setHighContrast) { apply = setHighContrast; }

chosen = fromAddress();
query.addEventListener("change", show);
// Pressed with the mouse or a finger, the button leaves the keys with the screen (as
// the Menu button does), so the line under the screen does not change under the
// pointer between the press and the release.
button.addEventListener("mousedown", (event) => event.preventDefault());
button.addEventListener("click", (event) => {
  chosen = !on();
  show();
  // A click gives the screen its keys back; from the keyboard the focus stays on the button.
  if (event.detail > 0) document.getElementById("typing").focus();
});
show();
