// Shared pieces of the browser tests: the browser, the server's address and the login.
// The runner (run.mjs) starts the server and passes its address in OV_BASE_URL.

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before } from "node:test";
import { chromium } from "playwright-core";

export const baseUrl = process.env.OV_BASE_URL;
if (!baseUrl) throw new Error("OV_BASE_URL is not set: run the tests through run.mjs");

// Debian's chromium, never a downloaded one, with a new empty profile and nothing that
// reaches outside the machine.
const kFlags = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

// A browser context of its own (own profile, own cookies); call close() when done.
export async function openBrowser() {
    const profile = mkdtempSync(join(tmpdir(), "ov_chromium_"));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: process.env.OV_CHROMIUM || "/usr/bin/chromium",
        headless: true,
        args: kFlags,
        viewport: { width: 1100, height: 900 },
    });
    context.setDefaultTimeout(15000);
    const page = context.pages()[0] ?? await context.newPage();
    return {
        context,
        page,
        async close() {
            await context.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// Logs in through the login page. The answer redirects (by refresh pages) to the start page.
export async function logIn(page, user, password) {
    await page.goto(`${baseUrl}/`);
    await page.selectOption("select[name=user]", { label: user });
    await page.fill("input[name=pwd]", password);
    await page.click("input[type=submit]");
}

// Waits until the browser shows a page whose address matches.
export async function waitForUrl(page, pattern) {
    await page.waitForURL(pattern, { timeout: 15000 });
}

// For a test file whose tests share one login as admin: opens a browser and logs in before
// them (then runs `ready` with the page, when given), closes it after them. The tests read the
// page as `browser.page` of the object returned.
export function sharedLogin(ready) {
    const browser = { page: null };
    before(async () => {
        browser.opened = await openBrowser();
        browser.page = browser.opened.page;
        await logIn(browser.page, "admin", "admin");
        await waitForUrl(browser.page, /\?fm=1($|&)/);
        await ready?.(browser.page);
    });
    after(async () => { await browser.opened?.close(); });
    return browser;
}
