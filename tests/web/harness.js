// What the web tests share: the player served from a local port, the browser
// started headless by puppeteer-core (Debian's Chromium, or with
// SALESCOURSE_BROWSER=firefox Debian's firefox-esr, driven through WebDriver BiDi),
// and the native salescourse.
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const buildDir = process.env.SALESCOURSE_BUILD_DIR || path.join(sourceDir, "build");
export const playerDir = process.env.SALESCOURSE_PLAYER_DIR || path.join(sourceDir, "build-web", "player");
export const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
export const firefox = process.env.FIREFOX || "/usr/bin/firefox-esr";
// The browser the tests run in: "chromium" (the default) or "firefox".
export const browserName = process.env.SALESCOURSE_BROWSER || "chromium";
if (!["chromium", "firefox"].includes(browserName)) {
  throw new Error(`SALESCOURSE_BROWSER=${browserName}: the web tests run in chromium or firefox`);
}

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css",
  ".wasm": "application/wasm", ".json": "application/json", ".toml": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json", ".png": "image/png",
};

// Serves `folder` on 127.0.0.1 (a free port), and `extra` files by their URL path.
export async function serve(folder, extra = {}) {
  const root = path.resolve(folder);  // what a file's path is checked to lie under, so without ".."
  const server = createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith("/")) name += "index.html";
    let body = extra[name];
    if (body === undefined) {
      const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ""));
      try {
        if (!file.startsWith(root) || !statSync(file).isFile()) throw new Error("no file");
        body = readFileSync(file);
      } catch {
        response.writeHead(404).end();
        return;
      }
    }
    response.writeHead(200, { "Content-Type": kTypes[path.extname(name)] || "application/octet-stream" });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

// The environment of a program the tests start: a home of the test's own, and
// none of the caller's settings (TERM, DISPLAY, TMUX, XDG_*, the printer's ...).
export function ownEnvironment(home) {
  return { PATH: process.env.PATH || "/usr/bin:/bin", HOME: home, LANG: "C.UTF-8" };
}

// The browser, headless, with a profile of its own that is removed on close. Its
// home is that folder too: what the browser keeps beside the profile (its desktop
// settings' cache, the Download button's files) goes there and nowhere in the
// caller's home, and no DISPLAY or other setting of the caller reaches it.
// The profile is made in `under` (a small disk, for the tests of a full storage).
export async function launch({ under = tmpdir() } = {}) {
  const profile = mkdtempSync(path.join(under, `salescourse-${browserName}-`));
  const env = { ...ownEnvironment(profile), TMPDIR: profile, XDG_CONFIG_HOME: path.join(profile, "config"),
    XDG_CACHE_HOME: path.join(profile, "cache") };
  const browser = await puppeteer.launch({ ...(browserName === "firefox" ? firefoxOptions() : chromiumOptions(profile)),
    headless: true, userDataDir: profile, env, protocolTimeout: 60_000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

function chromiumOptions(profile) {
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return { browser: "chrome", executablePath: chromium, args };
}

// Firefox through WebDriver BiDi, with none of its own connections to the network
// (puppeteer's profile already turns off updates, telemetry and safe browsing).
function firefoxOptions() {
  return {
    browser: "firefox", executablePath: firefox,
    extraPrefsFirefox: {
      "network.captive-portal-service.enabled": false,
      "network.connectivity-service.enabled": false,
    },
  };
}

// For a page's evaluateOnNewDocument: a browser without JavaScript promise
// integration, where the page loads the engine that ASYNCIFY rewrote (page/engine.js).
export function withoutPromiseIntegration() {
  delete WebAssembly.Suspending;
  delete WebAssembly.promising;
}
