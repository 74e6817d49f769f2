// Key scripts (tests/demo/*.keys, the README's format) as the keys a learner
// presses on a real keyboard: puppeteer key names, and the snapshot requests.
const kNamed = {
  Enter: "Enter", Menu: "Escape", Bksp: "Backspace", Tab: "Tab", Space: " ",
  F1: "F1", F2: "F2", F3: "F3", F4: "F4", F5: "F5", F6: "F6", F7: "F7", F8: "F8", F9: "F9", F10: "F10",
  Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight", PgUp: "PageUp", PgDn: "PageDown",
  Home: "Home", End: "End", Ins: "Insert", Del: "Delete",
};

// [{key: NAME} | {snap: NAME}]; line breaks are skipped as in a key file.
export function parseKeyScript(text) {
  const items = [];
  for (let i = 0; i < text.length;) {
    const c = text[i];
    if (c === "{" && text[i + 1] === "{") {
      items.push({ key: "{" });
      i += 2;
    } else if (c === "{") {
      const close = text.indexOf("}", i);
      if (close < 0) throw new Error(`key script: "{" at character ${i + 1} is not closed`);
      const name = text.slice(i + 1, close);
      if (name.startsWith("snap:")) items.push({ snap: name.slice(5) });
      else if (name in kNamed) items.push({ key: kNamed[name] });
      else throw new Error(`key script: the web tests cannot type {${name}}`);
      i = close + 1;
    } else if (c === "\n" || c === "\r") {
      ++i;
    } else {
      const ch = String.fromCodePoint(text.codePointAt(i));
      if (ch.codePointAt(0) < 32 || ch.codePointAt(0) > 126) {
        throw new Error(`key script: the web tests type only ASCII characters, not ${JSON.stringify(ch)}`);
      }
      items.push({ key: ch });
      i += ch.length;
    }
  }
  return items;
}
