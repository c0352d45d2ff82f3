// Uploading a picture as a user does: the product's photo clicked on its edit page, the upload
// chosen from the menu that opens, a file sent through the upload form, and the new picture
// seen on the edit page and as the thumbnail of the product list.

import assert from "node:assert/strict";
import { test } from "node:test";

import { baseUrl, sharedLogin, waitForUrl } from "./harness.mjs";

// A 60 x 40 picture of pure magenta, a colour no demo photo has.
const kMagentaPng = Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAADwAAAAoCAIAAAAt2Q6oAAAAOElEQVR42u3OMQkAAAwDsPo33anoMQhEQNL0nUhLS0tLS0tL" +
    "S0tLS0tLS0tLS0tLS0tLS0tLSy8dc6+uT/3jMYgAAAAASUVORK5CYII=", "base64");
const kMagenta = [255, 0, 255];

const browser = sharedLogin();

// The colour at the centre of a loaded picture, read back through a canvas.
function centreColour(image) {
    return image.evaluate(async (element) => {
        if (!element.complete) await new Promise((resolve) => { element.onload = resolve; });
        const canvas = document.createElement("canvas");
        canvas.width = element.naturalWidth;
        canvas.height = element.naturalHeight;
        if (!canvas.width) return null;
        const context = canvas.getContext("2d");
        context.drawImage(element, 0, 0);
        const pixel = context.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
        return [pixel[0], pixel[1], pixel[2]];
    });
}

test("a photo uploaded from the edit page menu shows on the record and in the list", async () => {
    const { page } = browser;
    await page.goto(`${baseUrl}/?fm=2&pg=1`);
    await page.locator("table.grid tbody tr").first().locator("a.edit").click();
    await waitForUrl(page, /\?fm=2&pg=1&rec=\d+$/);
    const record = page.url();

    const menu = page.locator("div.cmd#f27");
    assert.equal(await menu.evaluate((box) => getComputedStyle(box).visibility), "hidden");
    await page.click("img[onclick='show_menu(27)']");
    assert.equal(await menu.evaluate((box) => getComputedStyle(box).visibility), "visible");
    await menu.locator("a[href*='imgupfm=27']").click();
    await waitForUrl(page, /imgupfm=27$/);

    await page.setInputFiles("input[type=file][name=image]",
        { name: "magenta.png", mimeType: "image/png", buffer: kMagentaPng });
    await page.click("input[type=submit]");
    await waitForUrl(page, record);  // the upload leads back to the record
    assert.deepEqual(await centreColour(page.locator("img[onclick='show_menu(27)']")), kMagenta);

    await page.goto(`${baseUrl}/?fm=2&pg=1`);
    const thumbnail = page.locator("table.grid tbody tr").first().locator("img[src*='t.png']");
    assert.deepEqual(await centreColour(thumbnail), kMagenta);
});
