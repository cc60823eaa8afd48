// The VORANEX extension: the language server (`voranex --lsp`) for .scr files, a command
// that runs the script in the editor, and the debugger (`voranex --dap`). The grammar and the language configuration are
// declared in package.json.
'use strict';

const path = require('path');
const vscode = require('vscode');
const {LanguageClient} = require('vscode-languageclient/node');

function settings() {
  return vscode.workspace.getConfiguration('voranex');
}

// The installed program (voranex.path) started with --lsp, in the workspace's first folder:
// the checker also looks for the files a script names in the folder the server runs in.
function startLanguageServer(context) {
  const folder = vscode.workspace.workspaceFolders?.[0]?.uri.fsPath;
  const server = {command: settings().get('path', 'voranex'), args: ['--lsp'], options: folder ? {cwd: folder} : {}};
  const client = new LanguageClient('voranex', 'VORANEX', server, {documentSelector: [{language: 'voranex'}]});
  client.start().catch((error) =>
    vscode.window.showErrorMessage(`VORANEX: the language server (${server.command} --lsp) did not start: ${error.message}`));
  context.subscriptions.push({dispose: () => client.stop()});
  return client;
}

// "VORANEX: Run Script": saves the script and runs it in a terminal of its own, in the
// script's folder, with the options of voranex.runArguments.
function registerRunCommand(context) {
  const run = async (uri) => {
    const document = uri instanceof vscode.Uri ? await vscode.workspace.openTextDocument(uri)
                                               : vscode.window.activeTextEditor?.document;
    if (!document || document.uri.scheme !== 'file') {
      vscode.window.showErrorMessage('VORANEX: run a script saved as a file');
      return;
    }
    if (document.isDirty && !(await document.save())) return;
    const terminal = vscode.window.createTerminal({
      name: `VORANEX ${path.basename(document.fileName)}`,
      shellPath: settings().get('path', 'voranex'),
      shellArgs: [...settings().get('runArguments', []), path.basename(document.fileName)],
      cwd: path.dirname(document.fileName),
    });
    terminal.show();
  };
  context.subscriptions.push(vscode.commands.registerCommand('voranex.run', run));
}

// The debugger: the installed program started with --dap is the debug adapter. Started with
// no launch configuration (F5 on a script), it debugs the script in the editor in a window.
function registerDebugger(context) {
  context.subscriptions.push(vscode.debug.registerDebugAdapterDescriptorFactory('voranex', {
    createDebugAdapterDescriptor: () => new vscode.DebugAdapterExecutable(settings().get('path', 'voranex'), ['--dap']),
  }));
  context.subscriptions.push(vscode.debug.registerDebugConfigurationProvider('voranex', {
    resolveDebugConfiguration: (folder, configuration) => {
      if (configuration.type || configuration.request || configuration.name) return configuration;
      const document = vscode.window.activeTextEditor?.document;
      if (!document || document.languageId !== 'voranex') return configuration;
      return {type: 'voranex', request: 'launch', name: 'Debug the script', script: document.fileName, headless: false};
    },
  }));
}

// The extension's parts, each started with the extension's context; the debugger's
// "debuggers" and "breakpoints" contributions are in package.json.
const parts = [startLanguageServer, registerRunCommand, registerDebugger];

function activate(context) {
  for (const part of parts) part(context);
}

function deactivate() {}

module.exports = {activate, deactivate};
