// What the page knows of the program: whether an editor runs in it, and whether it has ended.
export const editor = { running: false, ended: false };

export const $ = (id) => document.getElementById(id);
