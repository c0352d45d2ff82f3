// Page scripts shared by the templates. Plain DOM, no framework.
"use strict";

// --- Edit page -------------------------------------------------------------------------

// Shows or hides the command box of an image or file field.
function show_menu(id) {
    const box = document.getElementById("f" + id);
    if (!box) return;
    box.style.visibility = box.style.visibility === "visible" ? "hidden" : "visible";
}

// A combo box that allows free text: choosing the empty entry switches to typing. The typed
// text takes over the field's name, so the form posts what is visible.
function showedit(id) {
    const select = document.getElementById("f" + id);
    const text = document.getElementById("f" + id + "t");
    const button = document.getElementById("f" + id + "b");
    if (!select || !text || !button || select.value !== "") return;
    text.name = select.name;
    select.removeAttribute("name");
    select.style.visibility = "hidden";
    text.style.visibility = "visible";
    button.style.visibility = "visible";
    text.focus();
}

// Back from typing to choosing.
function showcbx(id) {
    const select = document.getElementById("f" + id);
    const text = document.getElementById("f" + id + "t");
    const button = document.getElementById("f" + id + "b");
    if (!select || !text || !button) return;
    select.name = text.name || "f" + id;
    text.removeAttribute("name");
    text.style.visibility = "hidden";
    button.style.visibility = "hidden";
    select.style.visibility = "visible";
    select.focus();
}

// Switches page control n to its page whose tab called with index i. Only pages the user
// may see are written, in the order of their tabs.
function pagecontrol_tabclick(n, i) {
    const control = document.getElementById("pg" + n);
    if (!control) return false;
    const parts = Array.from(control.children);
    const strip = parts[0];
    const pages = parts.slice(1);
    const tabs = Array.from(strip.querySelectorAll("a"));
    const shown = tabs.findIndex((tab) =>
        (tab.getAttribute("onclick") || "").replace(/\s/g, "").endsWith("," + i + ")"));
    tabs.forEach((tab, k) => {
        tab.style.backgroundColor = k === shown ? "rgb(240,240,240)" : "";
        tab.style.fontWeight = k === shown ? "bold" : "";
    });
    pages.forEach((page, k) => { page.style.visibility = k === shown ? "visible" : "hidden"; });
    return false;
}
