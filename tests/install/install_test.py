"""Installs the build into a staging folder (DESTDIR) as a desktop program and starts the
installed Zelk7 and Zelk2 offscreen on empty data roots: each must find its program folder
where it is installed (no ZELK7_PROGRAM_DIR), lay out its data tree from it at the first start
and keep running; the installed Ruvel runs a set-up program and ends with it.

Usage: install_test.py BUILD_FOLDER"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = None
PROGRAM_FOLDER = 'usr/lib/zelk7'


def wait_for(condition, seconds):
    """True as soon as condition() holds, False when `seconds` have gone by without it."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


class InstalledPrograms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='zelk_install_')
        cls.stage = os.path.join(cls.work, 'stage')
        env = dict(os.environ, DESTDIR=cls.stage)
        run = subprocess.run(['cmake', '--install', BUILD, '--prefix', '/usr'], env=env,
                             capture_output=True, text=True, timeout=240)
        cls.install_output = run.stdout + run.stderr
        cls.install_code = run.returncode

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def staged(self, path):
        return os.path.join(self.stage, path)

    def environment(self, root):
        home = os.path.join(self.work, 'home')
        runtime = os.path.join(self.work, 'runtime')
        os.makedirs(home, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = {k: v for k, v in os.environ.items() if not k.startswith('ZELK7_')}
        env.update(QT_QPA_PLATFORM='offscreen', ZELK7_ROOT=root, HOME=home,
                   XDG_RUNTIME_DIR=runtime)
        return env

    def test_the_program_folder_links_menu_entries_and_icons_are_laid_out(self):
        self.assertEqual(self.install_code, 0, self.install_output)
        folder = self.staged(PROGRAM_FOLDER)
        for name in ['Zelk7', 'Zelk2', 'Ruvel', 'probes.dbf', 'logtype.dbf', 'hex/hexfiles.dbf',
                     'templates/system/options.dbf', 'templates/system/master.dbf',
                     'templates/dbf/dataset.dbf', 'help/contents.html', 'help/index.html',
                     'help/108.html', 'help/zelk2.html', 'custom.txt', 'zelk_icon.png',
                     'zelk_alarm.wav', 'bulkwater.wav', 'blip.wav', 'sound136.wav']:
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
        for program in ['Zelk7', 'Zelk2', 'Ruvel']:
            link = self.staged('usr/bin/' + program)
            self.assertEqual(os.readlink(link), '../lib/zelk7/' + program)
            self.assertTrue(os.access(link, os.X_OK), program)
        # Nothing a test or a run left in the build folder comes along.
        self.assertFalse(os.path.exists(os.path.join(folder, 'task_windows_demo')))
        for name in ['zelk7', 'zelk2', 'ruvel']:
            desktop = self.staged('usr/share/applications/%s.desktop' % name)
            with open(desktop, encoding='utf-8') as f:
                entry = f.read()
            self.assertIn('Icon=%s\n' % name, entry)
            self.assertIn('Exec=%s\n' % {'zelk7': 'Zelk7', 'zelk2': 'Zelk2', 'ruvel': 'Ruvel'}[name],
                          entry)
            if shutil.which('desktop-file-validate'):
                check = subprocess.run(['desktop-file-validate', desktop], capture_output=True,
                                       text=True)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
            for size in (48, 128, 256):
                icon = self.staged('usr/share/icons/hicolor/%dx%d/apps/%s.png' % (size, size, name))
                with open(icon, 'rb') as f:
                    self.assertEqual(f.read(8), b'\x89PNG\r\n\x1a\n', icon)

    def start(self, program, tree_file):
        """Starts an installed program on an empty data root; True once it has laid out
        tree_file (a path below the data root) and is still running a moment later."""
        root = os.path.join(self.work, 'root_' + program)
        os.makedirs(root)
        process = subprocess.Popen([self.staged('usr/bin/' + program)],
                                   env=self.environment(root), stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        try:
            laid_out = wait_for(lambda: os.path.isfile(os.path.join(root, tree_file)) or
                                process.poll() is not None, 60)
            self.assertTrue(laid_out, program + ' laid out nothing within a minute')
            self.assertIsNone(process.poll(), program + ' ended at its start')
            self.assertTrue(os.path.isfile(os.path.join(root, tree_file)), tree_file)
            # Still running once the main window is up: it did not stop on an error box.
            self.assertFalse(wait_for(lambda: process.poll() is not None, 2),
                             program + ' ended after laying out its tree')
        finally:
            process.terminate()
            try:
                output = process.communicate(timeout=30)[0]
            except subprocess.TimeoutExpired:
                process.kill()
                output = process.communicate()[0]
        return root, output

    def test_the_installed_zelk7_lays_out_its_data_tree_from_its_program_folder(self):
        self.assertEqual(self.install_code, 0, self.install_output)
        root, output = self.start('Zelk7', 'ZELK7/system/options.dbf')
        for name in ['system/master.dbf', 'system/submaster.dbf', 'system/task.dbf',
                     'dbf/dataset.dbf']:
            self.assertTrue(wait_for(lambda: os.path.isfile(os.path.join(root, 'ZELK7', name)), 10),
                            name)
        self.assertNotIn('cannot', output.lower())

    def test_the_installed_zelk2_lays_out_its_tables(self):
        self.assertEqual(self.install_code, 0, self.install_output)
        root, output = self.start('Zelk2', 'ZELK7/zelk2/options.dbf')
        self.assertTrue(os.path.isfile(os.path.join(root, 'ZELK7/zelk2/master1.dbf')))
        self.assertNotIn('cannot', output.lower())

    def test_the_installed_ruvel_runs_the_set_up_program_and_ends_with_it(self):
        self.assertEqual(self.install_code, 0, self.install_output)
        env = dict(self.environment(os.path.join(self.work, 'root_ruvel')),
                   RUVEL_SETUP_PROGRAM=shutil.which('true'))
        run = subprocess.run([self.staged('usr/bin/Ruvel')], env=env, capture_output=True,
                             timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)


if __name__ == '__main__':
    BUILD = sys.argv.pop(1)
    unittest.main(verbosity=2)
