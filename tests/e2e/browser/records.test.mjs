// Working with records as a user does: the customer list with its pages, a record with its
// page control, a free-text combo box, saving, and the message of a required field.
// Skipped while the server does not serve the list page yet.

import assert from "node:assert/strict";
import { test } from "node:test";

import { baseUrl, sharedLogin, waitForUrl } from "./harness.mjs";

let listServed = false;
const browser = sharedLogin(async (page) => {
    const answer = await page.goto(`${baseUrl}/?fm=1&pg=1`);
    listServed = answer.status() !== 404;
});

function visibility(locator) {
    return locator.evaluate((element) => getComputedStyle(element).visibility);
}

// Opens the first record of the list page `page_number` of the customers; its address.
async function openFirstCustomer(page, pageNumber) {
    await page.goto(`${baseUrl}/?fm=1&pg=${pageNumber}`);
    await page.locator("table.grid a.edit").first().click();
    await waitForUrl(page, /&rec=\d+$/);
    return page.url();
}

test("the customer list pages through its records", async (t) => {
    if (!listServed) return t.skip("the list page is not served yet");
    const { page } = browser;
    await page.goto(`${baseUrl}/?fm=1&pg=1`);
    assert.equal(await page.locator("table.grid tbody tr").count(), 20);
    await page.click('input[type=button][value="2"]');
    await waitForUrl(page, /\?fm=1&pg=2$/);
    assert.equal(await page.locator("table.grid tbody tr").count(), 20);
});

test("a record's page control switches tabs, and a changed memo is saved", async (t) => {
    if (!listServed) return t.skip("the list page is not served yet");
    const { page } = browser;
    const record = await openFirstCustomer(page, 2);
    const [details, notes] = [page.locator("#pg0 > div").nth(1), page.locator("#pg0 > div").nth(2)];
    assert.equal(await visibility(details), "visible");
    assert.equal(await visibility(notes), "hidden");
    await page.click("#pg0 a:has-text('Notes and contract')");
    assert.equal(await visibility(details), "hidden");
    assert.equal(await visibility(notes), "visible");

    const note = `Checked in the browser ${Date.now()}`;
    await page.fill("textarea[name=f9]", note);
    await page.click("input[type=submit]");
    await waitForUrl(page, /\?fm=1&pg=2$/);  // a save without messages returns to the list
    await page.goto(record);
    assert.equal(await page.inputValue("textarea[name=f9]"), note);
});

test("a free-text combo box takes a typed value", async (t) => {
    if (!listServed) return t.skip("the list page is not served yet");
    const { page } = browser;
    const record = await openFirstCustomer(page, 3);
    await page.selectOption("select#f2", "");  // the empty choice switches to typing
    assert.equal(await visibility(page.locator("#f2t")), "visible");
    await page.fill("#f2t", "Murmansk");
    await page.click("input[type=submit]");
    await waitForUrl(page, /\?fm=1&pg=3$/);
    await page.goto(record);
    assert.equal(await page.locator("select#f2 option:checked").textContent(), "Murmansk");
});

test("an empty required field is reported on the edit page and the record can be mended", async (t) => {
    if (!listServed) return t.skip("the list page is not served yet");
    const { page } = browser;
    const record = await openFirstCustomer(page, 4);
    const name = await page.inputValue("input[name=f1]");
    await page.fill("input[name=f1]", "");
    await page.click("input[type=submit]");
    await waitForUrl(page, /&rec=\d+$/);  // messages lead back to the record
    assert.match(await page.locator(".errors").textContent(), /Name: value is required/);
    await page.reload();
    assert.doesNotMatch(await page.locator(".errors").textContent(), /required/);  // shown once

    await page.fill("input[name=f1]", name);
    await page.click("input[type=submit]");
    await waitForUrl(page, /\?fm=1&pg=4$/);
    await page.goto(record);
    assert.equal(await page.inputValue("input[name=f1]"), name);
});
