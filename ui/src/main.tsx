// Start of the page: report uncaught errors, install the back gesture's hook, then draw the
// application inside the crash screen.

import '@fontsource-variable/inter/wght.css';
import './styles/base.css';
import './styles/shell.css';
import './styles/looks.css';
import { render } from 'preact';
import { installBack } from './shell/back';
import { CrashScreen } from './shell/CrashScreen';
import { reportUncaughtErrors } from './shell/errors';
import { SessionGate } from './shell/SessionGate';
import { App } from './shell/Shell';

reportUncaughtErrors();
installBack();
render(
  <CrashScreen>
    <SessionGate>
      <App />
    </SessionGate>
  </CrashScreen>,
  document.getElementById('app')!,
);
