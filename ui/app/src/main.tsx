import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles/larkspire.css';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <main className="lk-app">Larkspire</main>
    </StrictMode>,
  );
}
