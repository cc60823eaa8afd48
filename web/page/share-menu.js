// The Share menu: the link, the embed snippet (each copied when the browser lets the page
// write to the clipboard, and shown to copy by hand) and the page exported as one file.
import {download} from './files.js';
import {embedSnippet, exportedPage, scriptLink} from './share.js';

async function copied(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

// `script()` gives the editor's {name, text}, `files()` the page's files; `note(text)` tells
// the visitor what was done.
export function createShareMenu({$, script, files, note}) {
  const menu = {lastLink: null};

  function show(title, text) {
    $('share-title').textContent = title;
    $('share-text').value = text;
    $('share-dialog').showModal();
    $('share-text').select();
  }

  async function copyLink() {
    const {name, text} = script();
    menu.lastLink = await scriptLink(name, text);
    show(await copied(menu.lastLink) ? 'The link is copied: it opens the page with this script, ready to run.' :
                                       'Copy this link: it opens the page with this script, ready to run.', menu.lastLink);
  }

  async function embed() {
    const {name, text} = script();
    const snippet = embedSnippet(await scriptLink(name, text, 'embed=1'));
    show(await copied(snippet) ? 'The snippet is copied: paste it into a web page.' : 'Paste this into a web page:', snippet);
  }

  async function exportPage() {
    const shared = script();
    const html = await exportedPage(shared, files());
    const stem = shared.name.replace(/^.*\//, '').replace(/\.[^.]*$/, '');
    download(`${stem}.html`, new TextEncoder().encode(html), 'text/html');
    note(`exported ${stem}.html`);
  }

  for (const [id, action] of [['copy-link', copyLink], ['embed', embed], ['export', exportPage]]) {
    $(id).addEventListener('click', () => {
      $('share-menu').open = false;
      action().catch((error) => note(`${id}: ${error.message}`));
    });
  }
  $('share-close').addEventListener('click', () => $('share-dialog').close());
  return menu;
}
