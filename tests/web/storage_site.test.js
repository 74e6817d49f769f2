// What the page says of a site that cannot be played: a site published without
// its lesson script, a files.json entry that is no course file, a listed file the
// server does not have, a learner's settings file that is not one. Each message
// names the file or entry at fault, and none blames the learner's saved work.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { launch, playerDir } from "./harness.js";
import { serveSites, statusLine } from "./storage_helpers.js";

const list = JSON.parse(readFileSync(path.join(playerDir, "course", "files.json"), "utf8"));
const listing = (files) => JSON.stringify({ ...list, files });

const kCases = [
  {
    site: "/no-script/", files: { "/course/files.json": listing(list.files.filter((n) => n !== "LESSON.SCR")) },
    says: /^The course stopped: the site is incomplete: its course has no lesson script \(.*LESSON\.SCR/,
  },
  {
    site: "/dot-dot/", files: { "/course/files.json": listing([list.files[0], list.files[1], "..", ...list.files.slice(2)]) },
    says: /^The course cannot start: the site is damaged: course\/files\.json names a file that no course has: entry 3 of "files", "\.\."/,
  },
  {
    site: "/missing/", files: { "/course/files.json": listing([...list.files, "GONE.DAT"]) },
    says: /^The course cannot start: the site is incomplete: course\/GONE\.DAT, which course\/files\.json lists, is not on the server \(404/,
  },
  {
    site: "/not-json/", files: { "/course/files.json": "{\"files\": [" },
    says: /^The course cannot start: the site is damaged: course\/files\.json is not JSON/,
  },
  {
    site: "/learner/", query: "?learner=salescourse.wasm",
    says: /^The course stopped: \/learner\/salescourse\.wasm\b/,
  },
];

let server, browser;

before(async () => {
  const files = Object.fromEntries(kCases.map((c) => [c.site, c.files || {}]));
  server = await serveSites(playerDir, kCases.map((c) => c.site), files);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

for (const { site, query = "", says } of kCases) {
  test(`a site that cannot be played says what is wrong with it: ${site}${query}`, async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(server.url + site + query);
      await page.waitForFunction(() => document.getElementById("status").getAttribute("role") === "alert");
      const [, text] = await statusLine(page);
      assert.match(text, says);
      assert.doesNotMatch(text, /work saved for you|FS error|learner\.toml/);
    } finally {
      await context.close();
    }
  });
}
