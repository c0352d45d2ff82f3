// Logging in to the demo: the user list, a refused password, and the start page, which is
// the first form by caption that the user's role may see.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { baseUrl, logIn, openBrowser, waitForUrl } from "./harness.mjs";

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

test("the login page lists the demo users by name", async () => {
    const { page } = browser;
    await page.goto(`${baseUrl}/`);
    const names = await page.locator("select[name=user] option").allTextContents();
    assert.deepEqual(names, ["", "admin", "anna", "boris"]);
});

test("a wrong password shows the login page again with its message", async () => {
    const { page } = browser;
    await logIn(page, "anna", "not her password");
    await page.waitForLoadState();
    assert.equal(await page.locator(".err").count(), 1);
    assert.equal(await page.locator("input[name=pwd]").count(), 1);
});

test("after login the start page is the first form by caption the role may see", async (t) => {
    const cases = [
        { user: "admin", password: "admin", form: 1 },  // Customers
        { user: "boris", password: "boris", form: 3 },  // Orders: the warehouse sees no customers
    ];
    for (const { user, password, form } of cases) {
        await t.test(user, async () => {
            const own = await openBrowser();  // own cookies: a fresh login each time
            try {
                await logIn(own.page, user, password);
                await waitForUrl(own.page, new RegExp(`\\?fm=${form}($|&)`));
                const cookies = await own.context.cookies();
                const session = cookies.find((cookie) => cookie.name === "id");
                assert.ok(session, "no session cookie");
                assert.equal(session.httpOnly, true);
            } finally {
                await own.close();
            }
        });
    }
});
